// Generates the game's sounds: sound_gen <output folder>
//
// Every sound is synthesised from sines, filtered noise and envelopes, with a fixed noise seed,
// so running it again writes the same files. The two loops (engine hum, music) are rendered
// circularly: whatever rings past the end is added back at the start, so they loop without a
// click. 16-bit mono WAV at 22.05 kHz keeps the whole set around a megabyte.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

/// Small deterministic noise source (the standard library's engines are, but its
/// distributions are not portable).
struct Noise {
  std::uint32_t state = 0x9E3779B9u;
  explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

std::size_t samplesFor(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kRate)); }

/// Adds a sound of `length` seconds at `start`; circular buffers wrap the tail to the front.
void addAt(Buffer& out, double start, double length, bool circular, const std::function<double(double)>& fn) {
  const std::size_t n = samplesFor(length);
  const auto first = static_cast<std::ptrdiff_t>(std::lround(start * kRate));
  for (std::size_t i = 0; i < n; ++i) {
    std::ptrdiff_t at = first + static_cast<std::ptrdiff_t>(i);
    const auto size = static_cast<std::ptrdiff_t>(out.size());
    if (circular) {
      at %= size;
    } else if (at >= size) {
      break;
    }
    out[static_cast<std::size_t>(at)] += fn(static_cast<double>(i) / kRate);
  }
}

double env(double t, double attack, double tau) {
  const double a = attack > 0.0 ? std::min(t / attack, 1.0) : 1.0;
  return a * std::exp(-t / tau);
}

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

/// Two-pole state-variable filter; band or low pass output.
struct Svf {
  double low = 0.0, band = 0.0;
  double step(double in, double hz, double q) {
    const double f = 2.0 * std::sin(kPi * std::min(hz, kRate / 6.0) / kRate);
    low += f * band;
    const double high = in - low - band / q;
    band += f * high;
    return band;
  }
};

void normalise(Buffer& b, double peak) {
  double m = 0.0;
  for (double v : b) m = std::max(m, std::abs(v));
  if (m <= 0.0) return;
  for (double& v : b) v *= peak / m;
}

bool write(const std::string& folder, const std::string& name, Buffer b, double peak) {
  normalise(b, peak);
  std::vector<short> pcm(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    pcm[i] = static_cast<short>(std::lround(std::clamp(b[i], -1.0, 1.0) * 32767.0));
  }
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  const std::string path = folder + "/" + name + ".wav";
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) {
    std::fprintf(stderr, "sound_gen: cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  const sf_count_t wrote = sf_writef_short(f, pcm.data(), static_cast<sf_count_t>(pcm.size()));
  const bool closed = sf_close(f) == 0;
  if (wrote != static_cast<sf_count_t>(pcm.size()) || !closed) {
    std::fprintf(stderr, "sound_gen: writing %s failed (disk full?)\n", path.c_str());
    return false;
  }
  std::printf("%s  %.2f s\n", path.c_str(), static_cast<double>(pcm.size()) / kRate);
  return true;
}

// A diesel idle: a 55 Hz firing tone with harmonics, pulsing at 25 Hz, over rumbling noise.
// Every frequency fits a whole number of cycles in the 2 s loop.
Buffer engineHum() {
  Buffer b(samplesFor(2.0), 0.0);
  Noise noise(11);
  Buffer raw(b.size());
  for (double& v : raw) v = noise.next();
  // Run the filter round the loop twice and keep the second lap: it starts with the state
  // the end left behind, so the rumble meets itself at the seam.
  Buffer rumble(b.size());
  Svf svf;
  for (int lap = 0; lap < 2; ++lap) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
      svf.step(raw[i], 120.0, 0.7);
      rumble[i] = svf.low;
    }
  }
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double pulse = 0.75 + 0.25 * std::sin(2.0 * kPi * 25.0 * t);
    double tone = 0.0;
    const double amps[] = {1.0, 0.55, 0.35, 0.22, 0.12};
    for (int h = 0; h < 5; ++h) tone += amps[h] * std::sin(2.0 * kPi * 55.0 * (h + 1) * t + h * 0.7);
    tone += 0.3 * std::sin(2.0 * kPi * 27.5 * t);
    b[i] = pulse * (tone + 0.8 * rumble[i]);
  }
  return b;
}

/// Filtered noise over a loop of n samples, run round twice so that it meets itself at the seam;
/// low-pass output when band is false, band-pass when true.
Buffer loopedNoise(std::size_t n, std::uint32_t seed, double hz, double q, bool band) {
  Noise noise(seed);
  Buffer raw(n);
  for (double& v : raw) v = noise.next();
  Buffer out(n);
  Svf svf;
  for (int lap = 0; lap < 2; ++lap) {
    for (std::size_t i = 0; i < n; ++i) {
      const double b = svf.step(raw[i], hz, q);
      out[i] = band ? b : svf.low;
    }
  }
  return out;
}

/// A heavy diesel for the trucks, the roller and the paver: a low 40 Hz note knocked by its
/// firing strokes 20 times a second, over a rumble. Every frequency makes whole cycles in the
/// 2 s loop, and the pitch the game sets scales it all with the speed.
Buffer dieselEngine() {
  Buffer b(samplesFor(2.0), 0.0);
  const Buffer rumble = loopedNoise(b.size(), 31, 90.0, 0.8, false);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double knock = std::pow(std::fabs(std::sin(kPi * 20.0 * t)), 6.0);
    double tone = 0.0;
    const double amps[] = {1.0, 0.7, 0.5, 0.35, 0.25, 0.15};
    for (int h = 0; h < 6; ++h) tone += amps[h] * std::sin(2.0 * kPi * 40.0 * (h + 1) * t + h * 1.1);
    b[i] = (0.55 + 0.45 * knock) * tone + 1.1 * rumble[i] * (0.6 + 0.4 * knock);
  }
  return b;
}

/// The ship's inboard engine: a slow 32.5 Hz chug that throbs 6.5 times a second, with the
/// wash of water along the hull.
Buffer boatEngine() {
  Buffer b(samplesFor(2.0), 0.0);
  const Buffer wash = loopedNoise(b.size(), 47, 700.0, 1.5, true);
  const Buffer rumble = loopedNoise(b.size(), 53, 70.0, 0.7, false);
  for (std::size_t i = 0; i < b.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double throb = 0.65 + 0.35 * std::sin(2.0 * kPi * 6.5 * t);
    double tone = 0.0;
    const double amps[] = {1.0, 0.6, 0.4, 0.2};
    for (int h = 0; h < 4; ++h) tone += amps[h] * std::sin(2.0 * kPi * 32.5 * (h + 1) * t + h * 0.9);
    b[i] = throb * (tone + 0.9 * rumble[i]) + 0.5 * wash[i] * (0.8 + 0.2 * std::sin(2.0 * kPi * 0.5 * t));
  }
  return b;
}

Buffer buttonClick() {
  Buffer b(samplesFor(0.06), 0.0);
  Noise noise(23);
  addAt(b, 0.0, 0.06, false, [&](double t) {
    return env(t, 0.0005, 0.006) * (std::sin(2.0 * kPi * 1800.0 * t) + 0.4 * std::sin(2.0 * kPi * 3600.0 * t)) +
           env(t, 0.0, 0.0015) * 0.6 * noise.next();
  });
  return b;
}

Buffer countdownBeep() {
  Buffer b(samplesFor(0.2), 0.0);
  addAt(b, 0.0, 0.2, false, [](double t) {
    const double gate = std::min(1.0, t / 0.005) * std::min(1.0, (0.2 - t) / 0.04);
    return gate * (std::sin(2.0 * kPi * 880.0 * t) + 0.25 * std::sin(2.0 * kPi * 2640.0 * t));
  });
  return b;
}

/// A bright plucked note: a few odd and even harmonics with a ringing decay.
double bell(double t, double hz, double tau) {
  return env(t, 0.004, tau) *
         (std::sin(2.0 * kPi * hz * t) + 0.35 * std::sin(2.0 * kPi * 2.0 * hz * t) +
          0.15 * std::sin(2.0 * kPi * 3.0 * hz * t) * std::exp(-t / 0.15));
}

Buffer levelComplete() {
  Buffer b(samplesFor(1.8), 0.0);
  const int rising[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (int k = 0; k < 4; ++k) {
    const double hz = noteHz(rising[k]);
    addAt(b, 0.12 * k, 0.6, false, [hz](double t) { return bell(t, hz, 0.18); });
  }
  for (int note : {72, 76, 79, 84}) {  // the closing chord rings out
    const double hz = noteHz(note);
    addAt(b, 0.5, 1.3, false, [hz](double t) { return 0.6 * bell(t, hz, 0.45) * std::min(1.0, (1.3 - t) / 0.2); });
  }
  return b;
}

// A task step done (a crack filled, a pillar in its slot): two quick rising notes, G5 then D6.
Buffer taskStep() {
  Buffer b(samplesFor(0.45), 0.0);
  const int notes[] = {79, 86};
  for (int k = 0; k < 2; ++k) {
    const double hz = noteHz(notes[k]);
    addAt(b, 0.07 * k, 0.38, false, [hz](double t) { return bell(t, hz, 0.09) * std::min(1.0, (0.38 - t) / 0.05); });
  }
  return b;
}

Buffer explosion() {
  const double length = 1.8;
  Buffer b(samplesFor(length), 0.0);
  Noise noise(37);
  Svf svf;
  addAt(b, 0.0, length, false, [&](double t) {
    const double cutoff = 200.0 + 2800.0 * std::exp(-t / 0.25);
    const double crackle = svf.step(noise.next(), cutoff, 0.7) * env(t, 0.003, 0.45);
    const double thumpHz = 30.0 + 25.0 * std::exp(-t / 0.1);
    const double thump = std::sin(2.0 * kPi * thumpHz * t) * env(t, 0.002, 0.3);
    return std::tanh(2.2 * (1.4 * crackle + thump)) * std::min(1.0, (length - t) / 0.1);
  });
  return b;
}

Buffer waterSplash() {
  const double length = 0.9;
  Buffer b(samplesFor(length), 0.0);
  Noise noise(41);
  Svf svf;
  addAt(b, 0.0, length, false, [&](double t) {
    return svf.step(noise.next(), 1400.0 + 1200.0 * std::exp(-t / 0.1), 1.2) * env(t, 0.01, 0.18) *
           std::min(1.0, (length - t) / 0.05);
  });
  Noise when(43);
  for (int k = 0; k < 9; ++k) {  // bubbles: short rising chirps after the hit
    const double start = 0.08 + 0.25 * (when.next() + 1.0);
    const double from = 500.0 + 250.0 * (when.next() + 1.0);
    addAt(b, start, 0.05, false, [from](double t) {
      const double phase = 2.0 * kPi * (from * t + 0.5 * 12000.0 * t * t);  // sweeps up 12 kHz/s
      return 0.25 * std::sin(phase) * std::sin(kPi * t / 0.05);
    });
  }
  return b;
}

Buffer typewriterTick() {
  Buffer b(samplesFor(0.035), 0.0);
  Noise noise(53);
  Svf svf;
  addAt(b, 0.0, 0.035, false, [&](double t) {
    const double click = svf.step(noise.next(), 4200.0, 2.0) * env(t, 0.0, 0.004);
    const double body = 0.5 * std::sin(2.0 * kPi * 180.0 * t) * env(t, 0.001, 0.008);
    return 3.0 * click + body;
  });
  return b;
}

// Eight bars at 120 beats a minute over C, A minor, F, G (twice): kick and bass on the
// strong beats, a soft pad, an eighth-note arpeggio and off-beat hats.
Buffer musicLoop() {
  const double beat = 0.5;
  const double bar = 4.0 * beat;
  const int bars = 8;
  Buffer b(samplesFor(bar * bars), 0.0);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  const int roots[4] = {36, 33, 29, 31};
  Noise noise(61);
  for (int i = 0; i < bars; ++i) {
    const int c = i % 4;
    const double t0 = i * bar;
    for (int k = 0; k < 2; ++k) {  // kick and bass on beats 1 and 3
      const double at = t0 + 2.0 * k * beat;
      addAt(b, at, 0.4, true, [](double t) {
        return 0.9 * std::sin(2.0 * kPi * (50.0 * t + 40.0 * 0.03 * (1.0 - std::exp(-t / 0.03)))) * env(t, 0.001, 0.12);
      });
      const double hz = noteHz(roots[c] + 12);
      addAt(b, at, 0.95, true, [hz](double t) {
        return 0.5 * env(t, 0.01, 0.5) * (std::sin(2.0 * kPi * hz * t) + 0.3 * std::sin(4.0 * kPi * hz * t)) *
               std::min(1.0, (0.95 - t) / 0.05);
      });
    }
    for (int note : chords[c]) {  // pad
      const double hz = noteHz(note);
      addAt(b, t0, bar, true, [hz, bar](double t) {
        const double gate = std::min(1.0, t / 0.3) * std::min(1.0, (bar - t) / 0.3);
        return 0.12 * gate * (std::sin(2.0 * kPi * hz * t) + 0.2 * std::sin(2.0 * kPi * 2.001 * hz * t));
      });
    }
    for (int e = 0; e < 8; ++e) {  // arpeggio
      const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
      const double hz = noteHz(chords[c][pattern[e]] + 12);
      addAt(b, t0 + e * beat / 2.0, 0.4, true, [hz](double t) { return 0.22 * bell(t, hz, 0.12); });
    }
    for (int k = 0; k < 4; ++k) {  // hats on the off-beats
      Svf svf;
      addAt(b, t0 + k * beat + beat / 2.0, 0.05, true,
            [&](double t) { return 0.5 * svf.step(noise.next(), 7000.0, 1.5) * env(t, 0.0, 0.012); });
    }
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_gen <output folder>\n");
    return 2;
  }
  const std::string out = argv[1];
  bool ok = true;
  ok &= write(out, "engine_hum", engineHum(), 0.8);
  ok &= write(out, "diesel_engine", dieselEngine(), 0.8);
  ok &= write(out, "boat_engine", boatEngine(), 0.8);
  ok &= write(out, "button_click", buttonClick(), 0.8);
  ok &= write(out, "countdown_beep", countdownBeep(), 0.7);
  ok &= write(out, "level_complete", levelComplete(), 0.8);
  ok &= write(out, "task_step", taskStep(), 0.6);
  ok &= write(out, "explosion", explosion(), 0.9);
  ok &= write(out, "water_splash", waterSplash(), 0.8);
  ok &= write(out, "typewriter_tick", typewriterTick(), 0.7);
  ok &= write(out, "music_loop", musicLoop(), 0.7);
  return ok ? 0 : 1;
}
