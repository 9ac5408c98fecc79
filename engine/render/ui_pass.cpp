// The UI over the 3D scene: quads (plain, 9-slice, partly filled, rotated) and texts, batched
// while texture and clip stay the same. Texts are rendered once by SDL_ttf into textures and
// kept while they are drawn; they are drawn white and tinted, so a colour fade costs nothing.
#include "engine/render/render_impl.h"

#include "engine/core/log.h"

#include <SDL2/SDL_ttf.h>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Turns the frame's UiDrawList into triangles in one CPU-side array and draws them with one GL
// call per non-empty batch. drawUi walks the items in order: an image goes straight to
// addQuadItem, while a text first gets a white texture from TextCache::get and is then placed as
// an ordinary quad. Builder collects vertices and batches, and the vertex upload happens once,
// after the last item. TextCache shares its fonts between texts and stamps each entry with the
// frame that last used it, which is what trim and dropUnused judge by.
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Uploaded as raw floats, so the field order has to match the attributes set up in uiVao.
struct Vertex {
  float x, y, u, v, r, g, b, a;
};

// A run of neighbouring vertices; first and count are in vertices, not triangles.
struct Batch {
  GLuint texture = 0;
  std::optional<UiRect> clip;
  std::size_t first = 0;
  std::size_t count = 0;
};

class Builder {
 public:
  std::vector<Vertex> verts;
  std::vector<Batch> batches;

  // Has to come before tri or quad, which add to the last batch. Only that last batch is compared,
  // because merging with an earlier one would break the draw order: textures A, B, A give three
  // batches.
  void begin(GLuint tex, const std::optional<UiRect>& clip) {
    if (batches.empty() || batches.back().texture != tex || batches.back().clip != clip) {
      batches.push_back({tex, clip, verts.size(), 0});
    }
  }
  // A triangle in rect-local pixels, transformed by the item's rotation.
  void tri(const Vec2 p[3], const Vec2 uv[3], const Color& c, const Vec2& pivot, float cosA, float sinA) {
    for (int k = 0; k < 3; ++k) {
      const Vec2 d = p[k] - pivot;
      // With y growing down, a positive angle turns clockwise: at 90 degrees the offset (1, 0)
      // becomes (0, 1), from right to below.
      const Vec2 q = pivot + Vec2(d.x * cosA - d.y * sinA, d.x * sinA + d.y * cosA);
      verts.push_back({q.x, q.y, uv[k].x, uv[k].y, c.r, c.g, c.b, c.a});
    }
    batches.back().count += 3;
  }
  void quad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, const Color& c, const Vec2& pivot, float cosA, float sinA) {
    const Vec2 a[3] = {p0, {p1.x, p0.y}, p1};
    const Vec2 ua[3] = {uv0, {uv1.x, uv0.y}, uv1};
    const Vec2 b[3] = {p0, p1, {p0.x, p1.y}};
    const Vec2 ub[3] = {uv0, uv1, {uv0.x, uv1.y}};
    tri(a, ua, c, pivot, cosA, sinA);
    tri(b, ub, c, pivot, cosA, sinA);
  }
};

// Where a ray from the centre at angle (clockwise from up, screen y down) meets the rect.
Vec2 edgePoint(const UiRect& r, float angle) {
  const Vec2 c{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  const Vec2 d{std::sin(angle), -std::cos(angle)};
  // Distances along the ray to the side edges and to the top or bottom edge; the nearer one is
  // hit. The large value stands for a ray parallel to those edges. For a 100x50 rect at angle 0,
  // tx is 1e9 and ty is 25, so the point lies 25 above the centre.
  const float tx = std::abs(d.x) > 1e-6f ? (r.w * 0.5f) / std::abs(d.x) : 1e9f;
  const float ty = std::abs(d.y) > 1e-6f ? (r.h * 0.5f) / std::abs(d.y) : 1e9f;
  return c + d * std::min(tx, ty);
}

void addQuadItem(Builder& b, const UiQuad& q, GLuint tex, int texW, int texH) {
  // Besides skipping invisible items, this keeps uvAt from dividing by a zero width or height.
  if (q.rect.w <= 0.0f || q.rect.h <= 0.0f || q.color.a <= 0.0f) return;
  b.begin(tex, q.clip);
  const float a = glm::radians(q.rotation);
  const float cosA = std::cos(a), sinA = std::sin(a);
  const Vec2 pivot{q.rect.x + q.rect.w * q.pivot.x, q.rect.y + q.rect.h * q.pivot.y};
  const Vec2 p0{q.rect.x, q.rect.y}, p1{q.rect.x + q.rect.w, q.rect.y + q.rect.h};
  const Vec2 uv0{q.uv.x, q.uv.y}, uv1{q.uv.z, q.uv.w};
  auto uvAt = [&](const Vec2& p) {
    return Vec2(uv0.x + (uv1.x - uv0.x) * (p.x - p0.x) / q.rect.w, uv0.y + (uv1.y - uv0.y) * (p.y - p0.y) / q.rect.h);
  };
  const float fill = std::clamp(q.fillAmount, 0.0f, 1.0f);

  if (q.fill == UiFillMethod::Horizontal || q.fill == UiFillMethod::Vertical) {
    if (fill <= 0.0f) return;
    Vec2 a0 = p0, a1 = p1;
    if (q.fill == UiFillMethod::Horizontal) {
      // The cut moves one edge and uvAt follows it, so the image is cropped rather than squeezed:
      // 200 wide at fill 0.25 from the left shows the first 50 pixels. The pivot stays that of the
      // full rect.
      if (q.fillOrigin == 1) a0.x = p1.x - q.rect.w * fill;
      else a1.x = p0.x + q.rect.w * fill;
    } else {
      if (q.fillOrigin == 1) a1.y = p0.y + q.rect.h * fill;   // from the top
      else a0.y = p1.y - q.rect.h * fill;                     // from the bottom
    }
    b.quad(a0, a1, uvAt(a0), uvAt(a1), q.color, pivot, cosA, sinA);
    return;
  }
  if (q.fill == UiFillMethod::Radial360) {
    if (fill <= 0.0f) return;
    // Origins count quarter turns clockwise from the top; the double modulo also brings negative
    // ones into 0..3, so -1 becomes 3, the left.
    const float start = static_cast<float>(((q.fillOrigin % 4) + 4) % 4) * 0.5f * glm::pi<float>();
    const float sweep = fill * 2.0f * glm::pi<float>() * (q.fillClockwise ? 1.0f : -1.0f);
    // A full turn takes 64 fan triangles and a half 32; small fills still get 4.
    const int steps = std::max(4, static_cast<int>(std::ceil(fill * 64.0f)));
    const Vec2 c{q.rect.x + q.rect.w * 0.5f, q.rect.y + q.rect.h * 0.5f};
    Vec2 prev = edgePoint(q.rect, start);
    for (int i = 1; i <= steps; ++i) {
      const Vec2 next = edgePoint(q.rect, start + sweep * static_cast<float>(i) / static_cast<float>(steps));
      const Vec2 p[3] = {c, prev, next};
      const Vec2 uv[3] = {uvAt(c), uvAt(prev), uvAt(next)};
      b.tri(p, uv, q.color, pivot, cosA, sinA);
      prev = next;
    }
    return;
  }
  // A texture width of 0 (flat colours and texts) turns slicing off, which also avoids dividing by
  // it below. Filled images have returned already, so their borders have no effect.
  const bool sliced = texW > 0 && (q.border.x > 0.0f || q.border.y > 0.0f || q.border.z > 0.0f || q.border.w > 0.0f);
  if (!sliced) {
    b.quad(p0, p1, uv0, uv1, q.color, pivot, cosA, sinA);
    return;
  }
  // 9-slice: corners keep their size (scaled down when the rect is too small), edges stretch.
  float l = q.border.x * q.borderScale, t = q.border.y * q.borderScale;
  float r = q.border.z * q.borderScale, bo = q.border.w * q.borderScale;
  // Borders of 30 and 30 in a rect 40 wide are scaled by 2/3 to 20 each, leaving no middle column.
  // The texture coordinates keep the full borders, so corners shrink instead of being cut.
  const float sx = (l + r) > q.rect.w ? q.rect.w / (l + r) : 1.0f;
  const float sy = (t + bo) > q.rect.h ? q.rect.h / (t + bo) : 1.0f;
  l *= sx;
  r *= sx;
  t *= sy;
  bo *= sy;
  const float xs[4] = {p0.x, p0.x + l, p1.x - r, p1.x};
  const float ys[4] = {p0.y, p0.y + t, p1.y - bo, p1.y};
  // borderScale is left out here since it changes only the size on screen. With a 64 pixel
  // texture, borders of 16 and uv 0..1, the cuts are 0, 0.25, 0.75 and 1.
  const float us[4] = {uv0.x, uv0.x + q.border.x / static_cast<float>(texW), uv1.x - q.border.z / static_cast<float>(texW), uv1.x};
  const float vs[4] = {uv0.y, uv0.y + q.border.y / static_cast<float>(texH), uv1.y - q.border.w / static_cast<float>(texH), uv1.y};
  for (int yi = 0; yi < 3; ++yi) {
    for (int xi = 0; xi < 3; ++xi) {
      if (xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi]) continue;
      b.quad({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi]}, {us[xi + 1], vs[yi + 1]}, q.color, pivot, cosA,
             sinA);
    }
  }
}

}  // namespace

TextCache::~TextCache() { shutdown(); }

void TextCache::shutdown() {
  self_.reset();  // textures still held elsewhere can no longer render through the fonts closed here
  entries_.clear();
  // Fonts must be closed before TTF_Quit. Null entries are fonts that failed to open.
  for (auto& [key, f] : fonts_) {
    if (f) TTF_CloseFont(f);
  }
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
  ttfReady_ = false;
}

TTF_Font* TextCache::font(const std::string& path, int size, bool bold) {
  const auto key = std::make_tuple(path, size, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // SDL_ttf starts on the first font request; a failed start is remembered, so it is logged once
  // and not repeated for every text.
  if (!ttfReady_ && !ttfFailed_) {
    if (TTF_Init() != 0) {
      Log::error("text: no font engine: {}", TTF_GetError());
      ttfFailed_ = true;
    } else {
      ttfReady_ = true;
    }
  }
  TTF_Font* f = nullptr;
  if (ttfReady_) {
    std::string file = path;
    if (file.empty()) file = bold ? kDefaultBoldFont : kDefaultFont;
    else if (file[0] != '/') file = assetsDir() + "/" + file;
    f = TTF_OpenFont(file.c_str(), size);
    if (!f) {
      Log::error("text: cannot open font {}: {}", file, TTF_GetError());
      // A named font that won't open falls back to the default one; an empty path has just tried
      // that.
      if (!path.empty()) f = TTF_OpenFont(bold ? kDefaultBoldFont : kDefaultFont, size);
    }
    // A named font is one file for both weights, so SDL_ttf thickens it; the default font has a
    // bold file of its own.
    if (f && bold && !path.empty()) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  }
  // Failures are stored as null too, so a missing font costs one attempt and one log line per
  // path, size and weight.
  fonts_.emplace(key, f);
  return f;
}

// The result points into entries_, so use it before trim, dropUnused or shutdown can erase it.
// Null means there is nothing to draw; a failed render is not stored and is tried again on the
// next call.
const TextCache::Entry* TextCache::get(const UiText& t, std::uint64_t frame) {
  if (t.text.empty() || t.size <= 0) return nullptr;
  const int size = std::clamp(t.size, 1, 512);
  const int column = static_cast<int>(t.align) % 3;
  TTF_Font* f = font(t.font, size, t.bold);
  if (!f) return nullptr;
  // SDL_ttf makes a wrapped text as wide as the wrap width; a line that fits is rendered
  // unwrapped so it measures (and aligns) by its own width.
  int wrapWidth = t.wrap ? std::max(1, static_cast<int>(t.rect.w)) : 0;
  // TTF_SizeUTF8 measures a single line, so a text with line breaks keeps its wrap width. Width 0
  // makes SDL_ttf break at '\n' only. An 80 pixel line in a 200 pixel box thus gets a texture as
  // wide as itself.
  if (wrapWidth > 0 && t.text.find('\n') == std::string::npos) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, t.text.c_str(), &w, &h) == 0 && w <= wrapWidth) wrapWidth = 0;
  }
  // The key holds whatever changes the pixels. Colour, position, rotation and vertical alignment
  // are absent, so changing them reuses the entry.
  std::string key = t.font + '\x1f' + std::to_string(size) + (t.bold ? "b" : "r") + std::to_string(column) + '\x1f' +
                    std::to_string(wrapWidth) + '\x1f' + t.text;
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame;
    return &it->second;
  }
  Line line{t.font, size, t.bold, column, wrapWidth, t.text};
  if (!self_) self_ = std::make_shared<TextCache*>(this);  // in use again after a shutdown
  Entry e;
  e.texture = render(line);
  if (!e.texture) return nullptr;
  // drawUi shows the texture at its own size, so smaller levels would go unused.
  e.texture->mipmaps = false;
  // The texture may outlive the cache, so the source holds only a weak reference and its own copy
  // of the line; once the cache has shut down it returns no pixels. It calls render, not get, and
  // so leaves entries_ alone.
  e.texture->setPixelSource([owner = std::weak_ptr<TextCache*>(self_), line]() -> std::vector<std::uint8_t> {
    const auto cache = owner.lock();
    const auto again = cache ? (*cache)->render(line) : nullptr;
    return again ? again->pixels() : std::vector<std::uint8_t>{};
  });
  e.lastUsed = frame;
  return &entries_.emplace(std::move(key), std::move(e)).first->second;
}

std::shared_ptr<Texture> TextCache::render(const Line& line) {
  TTF_Font* f = font(line.font, line.size, line.bold);
  if (!f) return nullptr;
  // The alignment is state of the font object, which texts of different columns share, so it is
  // set before each render.
  TTF_SetFontWrappedAlign(f, line.column == 0 ? TTF_WRAPPED_ALIGN_LEFT : line.column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                                                          : TTF_WRAPPED_ALIGN_RIGHT);
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, line.text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(line.wrapWidth));
  if (!s) return nullptr;
  auto texture = textureFromSurface(s, "text");
  SDL_FreeSurface(s);
  return texture;
}

void TextCache::trim(std::uint64_t frame) {
  // Texts not drawn for a few seconds go. A typed instruction line makes a new one per letter,
  // each as large as the line (its pixels held by the driver): past a few megabytes every
  // text not drawn this frame or the last goes at once.
  constexpr std::size_t kBudgetBytes = 4u << 20;
  std::size_t bytes = 0;
  for (const auto& [key, e] : entries_) bytes += static_cast<std::size_t>(e.texture->width()) * static_cast<std::size_t>(e.texture->height()) * 4u;
  if (entries_.size() < 64 && bytes <= kBudgetBytes) return;
  // At frame 500 an entry last used in frame 380 stays and one from 379 goes; over budget, the
  // limit is frame 499. Adding to lastUsed rather than subtracting from frame keeps the unsigned
  // numbers from wrapping in the first frames.
  const std::uint64_t keepFor = bytes > kBudgetBytes ? 1 : 120;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastUsed + keepFor < frame) it = entries_.erase(it);
    else ++it;
  }
}

// Unlike trim, this ignores count and size: whatever was last used before the given frame goes.
void TextCache::dropUnused(std::uint64_t frame) {
  std::erase_if(entries_, [frame](const auto& kv) { return kv.second.lastUsed < frame; });
}

void RenderSystem::Impl::drawUi() {
  const auto& items = uiList.items();
  stats.uiItems = static_cast<int>(items.size());
  if (items.empty() || drawW <= 0 || drawH <= 0) return;
  {
    std::vector<const Texture*> textures;
    for (const UiDrawItem& item : items) {
      // Gathers the images whose files still wait to be decoded, so they are prepared together
      // before the loop below needs them one by one.
      if (const auto* q = std::get_if<UiQuad>(&item); q && q->texture && q->texture->decodeWaiting()) textures.push_back(q->texture.get());
    }
    gl::preparePixels(std::move(textures));
  }
  Builder b;
  // Flat colours borrow this white texture, so they share the vertex format and batching of
  // images; its id later picks the plain program.
  const GLuint whiteTex = gl::textureFor(*white, token);
  for (const UiDrawItem& item : items) {
    if (const auto* q = std::get_if<UiQuad>(&item)) {
      // The list holds const textures, but the GPU copy is kept in the texture's own fields.
      Texture* tex = q->texture ? const_cast<Texture*>(q->texture.get()) : nullptr;
      const GLuint id = tex ? gl::textureFor(*tex, token) : whiteTex;
      addQuadItem(b, *q, id, tex ? tex->width() : 0, tex ? tex->height() : 0);
    } else if (const auto* t = std::get_if<UiText>(&item)) {
      const TextCache::Entry* e = text.get(*t, frameNumber);
      if (!e) continue;
      // The alignments are listed in rows of three: LowerCenter is 7, giving column 1 and row 2.
      const int column = static_cast<int>(t->align) % 3;
      const int row = static_cast<int>(t->align) / 3;
      const float w = static_cast<float>(e->texture->width());
      const float textH = static_cast<float>(e->texture->height());
      // Used for vertical placement only; the quad keeps textH. A 40 pixel text with spacing 1.5,
      // centred in a box 100 high, starts at 20 instead of 30.
      const float h = textH * t->lineSpacing;
      const float x = column == 0 ? t->rect.x : column == 1 ? t->rect.x + (t->rect.w - w) * 0.5f : t->rect.x + t->rect.w - w;
      const float y = row == 0 ? t->rect.y : row == 1 ? t->rect.y + (t->rect.h - h) * 0.5f : t->rect.y + t->rect.h - h;
      UiQuad q;
      // Whole pixels keep the glyphs sharp, as each texel then lands on one screen pixel.
      q.rect = {std::round(x), std::round(y), w, textH};
      q.color = t->color;
      q.texture = e->texture;
      q.rotation = t->rotation;
      // Text turns about the centre of its box, but a quad's pivot is in units of the quad, so it
      // may lie outside 0..1: a 50 pixel text at the left of a 200 pixel box gets 2.
      q.pivot = {(t->rect.x + t->rect.w * 0.5f - q.rect.x) / std::max(w, 1.0f),
                 (t->rect.y + t->rect.h * 0.5f - q.rect.y) / std::max(q.rect.h, 1.0f)};
      q.clip = t->clip;
      addQuadItem(b, q, gl::textureFor(*e->texture, token), 0, 0);
    }
  }
  if (b.verts.empty()) return;
  glViewport(0, 0, drawW, drawH);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // Radial fans wind either way depending on fillClockwise, and culling would drop one of the two.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 =
  // 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // If this variant is not ready, flat colours go through the textured program with the white
  // texture and look the same.
  const bool plainReady = ready(uiPlain, "ui", "#define NO_TEXTURE 1\n");
  // Uniforms belong to a program, so both need them, each while it is in use.
  for (gl::Program* p : {&ui, &uiPlain}) {
    if (p == &uiPlain && !plainReady) continue;
    p->use();
    glUniform2f(p->loc("uScreen"), static_cast<float>(drawW), static_cast<float>(drawH));
    glUniform1i(p->loc("uTex"), 0);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.verts.size() * sizeof(Vertex)), b.verts.data(), GL_STREAM_DRAW);
  for (const Batch& batch : b.batches) {
    // An item with a fill of 0 opens a batch and then adds nothing to it.
    if (batch.count == 0) continue;
    if (batch.clip) {
      const UiRect& c = *batch.clip;
      glEnable(GL_SCISSOR_TEST);
      // GL counts from the bottom: in a window 720 high, a clip at y 100 with height 50 starts at
      // 570. Negative sizes are a GL error, so they become 0, which hides the batch.
      glScissor(static_cast<GLint>(c.x), static_cast<GLint>(static_cast<float>(drawH) - c.y - c.h),
                static_cast<GLsizei>(std::max(0.0f, c.w)), static_cast<GLsizei>(std::max(0.0f, c.h)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, batch.texture);
    (batch.texture == whiteTex && plainReady ? uiPlain : ui).use();
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    ++stats.drawCalls;
  }
  // glClear obeys the scissor and the depth mask, so leaving either as it was here would spoil a
  // later clear. Depth testing and culling stay off, so code drawing after this must set what it
  // needs.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine
