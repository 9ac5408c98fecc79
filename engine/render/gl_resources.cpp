#include "engine/render/gl_resources.h"

#include "engine/core/log.h"
#include "engine/render/mip_chain.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace engine::gl {

GpuMesh::~GpuMesh() {
  // Deleting after that could hit unrelated objects, since a new context may hand out the same
  // numbers.
  if (alive.expired()) return;  // the context is gone and took its objects with it
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
}

GpuTexture::~GpuTexture() {
  if (alive.expired()) return;
  glDeleteTextures(1, &id);
}

// Expects the target VAO to be bound. A mat4 attribute takes four consecutive slots, one per
// column: with offset 0 the columns start at bytes 0, 16, 32 and 48, and the next instance at 64.
// The buffer is captured by each glVertexAttribPointer call, so moving to another range of
// instances means calling this again.
void bindInstanceMatrices(GLuint instanceBuffer, std::size_t byteOffset) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(3 + i, 4, GL_FLOAT, GL_FALSE, sizeof(float) * 16,
                          reinterpret_cast<const void*>(byteOffset + sizeof(float) * 4 * i));
  }
}

GpuMesh* meshFor(Mesh& mesh, const ContextToken& ctx, GLuint instanceBuffer) {
  auto* g = static_cast<GpuMesh*>(mesh.gpu.get());
  if (g && g->owner == ctx.id && mesh.gpuRevision == mesh.revision()) return g->indexCount > 0 ? g : nullptr;
  if (!g || g->owner != ctx.id) {
    auto fresh = std::make_shared<GpuMesh>();
    fresh->owner = ctx.id;
    fresh->alive = ctx.alive;
    glGenVertexArrays(1, &fresh->vao);
    glGenBuffers(1, &fresh->vbo);
    glGenBuffers(1, &fresh->ibo);
    mesh.gpu = fresh;
    g = fresh.get();
  }
  // Arrays let go after an earlier upload are made again (a new context).
  if (!mesh.ensureArrays()) Log::error("mesh \"{}\": its arrays could not be made again; it is not drawn", mesh.name);
  // Interleaved position, normal, uv and an 8-bit colour (36 bytes a vertex).
  struct Vertex {
    float p[3];
    float n[3];
    float uv[2];
    std::uint8_t c[4];
  };
  static_assert(sizeof(Vertex) == 36);
  auto byte = [](float v) { return static_cast<std::uint8_t>((v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v) * 255.0f + 0.5f); };
  std::vector<Vertex> data;
  data.reserve(mesh.positions.size());
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    const Vec3 p = mesh.positions[i];
    const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : kUp;
    const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{};
    data.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}});
  }
  glBindVertexArray(g->vao);
  glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Vertex)), data.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, p)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, n)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(offsetof(Vertex, c)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ibo);
  // Indices must be valid for this vertex count; bad ones would read past the buffer.
  std::vector<std::uint32_t> idx;
  idx.reserve(mesh.indices.size());
  const auto count = static_cast<std::uint32_t>(mesh.positions.size());
  for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    if (mesh.indices[t] < count && mesh.indices[t + 1] < count && mesh.indices[t + 2] < count) {
      idx.insert(idx.end(), {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]});
    }
  }
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
               GL_STATIC_DRAW);
  g->indexCount = static_cast<GLsizei>(idx.size());
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(3 + i);
    glVertexAttribDivisor(3 + i, 1);
  }
  bindInstanceMatrices(instanceBuffer, 0);
  glBindVertexArray(0);
  mesh.gpuRevision = mesh.revision();
  // Drawn from the GPU copy from now on; a mesh that can make its arrays again lets them go.
  mesh.releaseArrays();
  return g->indexCount > 0 ? g : nullptr;
}

void preparePixels(std::vector<const Texture*> todo) {
  // A texture whose file still waits has never been uploaded: uploading decodes it.
  std::erase_if(todo, [](const Texture* tex) { return !tex->decodeWaiting(); });
  std::sort(todo.begin(), todo.end());
  todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
  if (todo.size() < 2) return;  // one is made where it is uploaded
  // Each texture decodes only its own file; the game's thread takes a share too. Pixels made
  // again by a source (after a lost context) are made where they are uploaded, on this thread.
  const std::size_t workers = std::min<std::size_t>({todo.size(), std::max(2u, std::thread::hardware_concurrency()), 8});
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < todo.size();) (void)todo[i]->pixels();
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
}

GLuint textureFor(Texture& tex, const ContextToken& ctx) {
  auto* g = static_cast<GpuTexture*>(tex.gpu.get());
  if (g && g->owner == ctx.id && tex.gpuRevision == tex.revision()) return g->id;
  if (!g || g->owner != ctx.id) {
    auto fresh = std::make_shared<GpuTexture>();
    fresh->owner = ctx.id;
    fresh->alive = ctx.alive;
    glGenTextures(1, &fresh->id);
    tex.gpu = fresh;
    g = fresh.get();
  }
  glBindTexture(GL_TEXTURE_2D, g->id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Pixels let go after an earlier upload are made again here (a new context); null when that
  // failed, which leaves the texture undefined rather than reading past a short buffer.
  const std::vector<std::uint8_t>& pixels = tex.pixels();
  const bool whole = pixels.size() == static_cast<std::size_t>(tex.width()) * static_cast<std::size_t>(tex.height()) * 4u;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, whole ? pixels.data() : nullptr);
  const bool nearest = tex.filter == TextureFilter::Nearest;
  if (tex.mipmaps && !nearest && whole) {
    // Levels halved on the CPU (see mip_chain.h), not glGenerateMipmap.
    GLint level = 0;
    MipLevel mip;
    const std::uint8_t* src = pixels.data();
    int w = tex.width(), h = tex.height();
    while (w > 1 || h > 1) {
      mip = halveRgba(src, w, h);
      w = mip.width;
      h = mip.height;
      glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, mip.rgba.data());
      src = mip.rgba.data();
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, ctx.blendMips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = tex.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  tex.gpuRevision = tex.revision();
  // The GPU copy is the one drawn from: a texture that can make its pixels again lets them go
  // (a software renderer's copy is in the same memory, so a kept one would count twice).
  tex.releasePixels();
  return g->id;
}

void Program::destroy() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  // Locations belong to one linked program and mean nothing for the next.
  locs_.clear();
}

namespace {
// Returns 0 after logging; on success the caller owns the shader object.
GLuint compile(GLenum kind, const std::string& name, const std::string& src) {
  const GLuint s = glCreateShader(kind);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    Log::error("shader {}{}: {}", name, (kind == GL_VERTEX_SHADER ? ".vert" : ".frag"), log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

bool Program::build(const std::string& name, const std::string& preamble, const std::string& vert,
                    const std::string& frag, const ProgramCache* cache) {
  if (vert.empty() || frag.empty()) return false;
  const std::string sources = cache && cache->enabled() ? preamble + '\x1f' + vert + '\x1f' + frag : std::string();
  if (!sources.empty()) {
    id_ = cache->load(sources);
    if (id_) return true;
  }
  const GLuint vs = compile(GL_VERTEX_SHADER, name, preamble + vert);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, name, preamble + frag);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  id_ = glCreateProgram();
  if (!sources.empty()) glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Detached, the compiled shaders are freed now; attached, the driver keeps each one's
  // compiled form as long as the program lives.
  glDetachShader(id_, vs);
  glDetachShader(id_, fs);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[2048] = {};
    glGetProgramInfoLog(id_, sizeof(log), nullptr, log);
    Log::error("shader {}: link failed: {}", name, log);
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }
  if (!sources.empty()) cache->store(id_, sources);
  return true;
}

GLint Program::loc(const char* uniform) {
  auto it = locs_.find(uniform);
  if (it != locs_.end()) return it->second;
  const GLint l = glGetUniformLocation(id_, uniform);
  // A uniform the linker dropped is cached as -1, which GL's uniform calls silently ignore.
  locs_.emplace(uniform, l);
  return l;
}

Image readPixels(int width, int height) {
  Image out;
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  // GL rows start at the bottom; pictures start at the top.
  const std::size_t row = static_cast<std::size_t>(width) * 4u;
  std::vector<std::uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    std::uint8_t* a = out.rgba.data() + static_cast<std::size_t>(y) * row;
    std::uint8_t* b = out.rgba.data() + static_cast<std::size_t>(height - 1 - y) * row;
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  for (std::size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the window is opaque
  return out;
}

std::string readShader(const std::string& file) {
  const std::string path = assetsDir() + "/shaders/" + file;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::error("shader source missing: {}", path);
    return {};
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace engine::gl
