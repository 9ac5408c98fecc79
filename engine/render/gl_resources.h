#pragma once
// GL objects behind meshes, textures and shader programs. Private to engine/render: the only
// header of the engine that includes GL.

#include "engine/core/image.h"
#include "engine/render/mesh.h"
#include "engine/render/program_cache.h"
#include "engine/render/texture.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::gl {

/// Which context a GPU copy belongs to; copies made for another (a closed window, an earlier
/// test) are made again.
struct ContextToken {
  std::uint64_t id = 0;
  std::shared_ptr<bool> alive;
  bool blendMips = true;  ///< textures uploaded in this context blend two mip levels (else sample one)
};

struct GpuMesh {
  std::uint64_t owner = 0;
  std::weak_ptr<bool> alive;
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  GLsizei indexCount = 0;
  ~GpuMesh();
};

struct GpuTexture {
  std::uint64_t owner = 0;
  std::weak_ptr<bool> alive;
  GLuint id = 0;
  ~GpuTexture();
};

/// The mesh's VAO for this context (uploaded or refreshed as needed); nullptr for an empty mesh.
GpuMesh* meshFor(Mesh& mesh, const ContextToken& ctx, GLuint instanceBuffer);
/// The texture's GL name for this context (uploaded or refreshed as needed).
GLuint textureFor(Texture& tex, const ContextToken& ctx);
/// Decodes the files of the textures that wait to be decoded, several at once on threads of
/// their own: a level's first frame would otherwise decode its pictures one after another before
/// it can upload them. Other textures are passed over; pixel sources are left to the upload.
void preparePixels(std::vector<const Texture*> textures);
/// Points the per-instance model-matrix attributes (3..6) at byte offset of the bound VAO.
void bindInstanceMatrices(GLuint instanceBuffer, std::size_t byteOffset);

class Program {
 public:
  Program() = default;
  ~Program() = default;  // the renderer calls destroy() while its context is current
  void destroy();
  /// Forgets the program without a GL call (its context is gone).
  void forget() {
    id_ = 0;
    locs_.clear();
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  /// Compiles the two sources with the preamble; logs and returns false on errors. With a cache,
  /// a program stored for the same sources is loaded instead, and one compiled is stored.
  bool build(const std::string& name, const std::string& preamble, const std::string& vert, const std::string& frag,
             const ProgramCache* cache = nullptr);
  void use() const { glUseProgram(id_); }
  GLint loc(const char* uniform);
  GLuint id() const { return id_; }

 private:
  GLuint id_ = 0;
  std::map<std::string, GLint> locs_;
};

/// The bound framebuffer's pixels from (0, 0), top row first, opaque.
Image readPixels(int width, int height);

/// Reads a shader source from assets/shaders; empty (after logging) when missing.
std::string readShader(const std::string& file);

}  // namespace engine::gl
