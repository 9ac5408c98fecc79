// Reading a glTF binary into a Model. tinygltf parses the container and the JSON; everything it
// hands back is checked here before use (index ranges, accessor extents inside their buffers,
// element types, counts against ModelLimits), because a model file is outside input like any
// other. External files are never opened: a model is one self-contained .glb.
//
// Far versions: a node "<Name>_far" beside a sibling "<Name>" that has a mesh is read into that
// sibling's farParts instead of becoming a node, each far part going to the near part of the
// same kind of material (the part key below); a far node placed differently from its near node
// is moved into the near node's frame, since both are drawn with the near node's transform.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <tiny_gltf.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "engine/core/log.h"
#include "engine/render/model.h"

#include "engine/core/regular_file.h"
#include "engine/render/texture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/component_wise.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

namespace engine {
namespace {

constexpr int kTriangles = 4;  // glTF primitive mode

// The renderer works in display colours (its palette is written that way); glTF colour factors
// and vertex colours are linear.
float toDisplay(float linear) {
  // The clamp keeps pow away from negative input and the result inside 0 to 1. The curve is sRGB:
  // small values are scaled straight, the rest bent upwards, so 0.001 becomes about 0.013 and 0.5
  // about 0.735.
  linear = linear < 0.0f ? 0.0f : linear > 1.0f ? 1.0f : linear;
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}
// Alpha passes through unconverted: it is a share of coverage, not an amount of light.
Color displayColor(float r, float g, float b, float a) { return {toDisplay(r), toDisplay(g), toDisplay(b), a}; }

// glTF → engine: mirror x.
Vec3 mirrored(const Vec3& v) { return {-v.x, v.y, v.z}; }

// A model never reaches outside its own file: every file-system request is refused.
bool noFileExists(const std::string&, void*) { return false; }
// Handing the path back as it came means no home folder or environment variable is ever looked up
// for it.
std::string noExpand(const std::string& path, void*) { return path; }
bool noRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
  if (err) *err += "external file " + path + " is not read";
  return false;
}
bool noWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
  if (err) *err += "no writing";
  return false;
}

/// The image bytes as stored in the file; they are decoded only if a material uses the image.
bool keepImageBytes(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
                    int size, void*) {
  // A negative size would put the end of the copied range before its start.
  if (size < 0) return false;
  // A copy, because the bytes belong to the parser. They are still the compressed picture, which
  // texture() later checks for a PNG signature.
  image->image.assign(bytes, bytes + size);
  image->as_is = true;
  return true;
}

/// What separates one part of a node from another: everything but the base colour, which the
/// vertex colours carry.
struct PartKey {
  // Index into the glTF textures, not the images; -1 when the material has none.
  int texture = -1;
  // Display colour in whole steps of 0 to 255 rather than floats, so the key compares exactly and
  // factors that differ by less than a step can share a part.
  std::array<int, 3> emission{0, 0, 0};
  bool blend = false;
  bool doubleSided = false;
  bool unlit = false;
  // Both comparisons go through this one tuple, so the map that groups primitives and the search
  // that pairs far parts agree on what counts as equal. A field added to the key must be added
  // here too.
  auto tie() const { return std::tie(texture, emission, blend, doubleSided, unlit); }
  bool operator<(const PartKey& o) const { return tie() < o.tie(); }
  bool operator==(const PartKey& o) const { return tie() == o.tie(); }
};

// Turns one parsed glTF into a Model. read() finds the roots, then addSiblings() and addNode()
// call each other down the tree, while meshParts(), materialFor() and texture() build each mesh or
// texture on first use and hand out the same one afterwards. The first failure leaves its message
// in error_ and unwinds the whole walk, so a partly read model is never returned. The visited
// marks and the totals build up during a read: use one reader for one file.
class GltfReader {
 public:
  // Only a reference to the parsed file is kept, so it must outlive the reader.
  GltfReader(const tinygltf::Model& gltf, std::string name, const ModelLimits& limits)
      : gltf_(gltf), name_(std::move(name)), limits_(limits) {}

  std::shared_ptr<Model> read() {
    // Checked before anything is sized by the node count.
    if (gltf_.nodes.size() > limits_.maxNodes) return fail(std::to_string(gltf_.nodes.size()) + " nodes (at most " + std::to_string(limits_.maxNodes) + ")");
    auto model = std::make_shared<Model>();
    model->name = name_;
    std::vector<int> roots;
    // A file that names no default scene gets its first one.
    const int sceneIndex = gltf_.defaultScene >= 0 ? gltf_.defaultScene : 0;
    if (!gltf_.scenes.empty()) {
      if (sceneIndex >= static_cast<int>(gltf_.scenes.size())) return fail("the default scene is not in the file");
      roots = gltf_.scenes[static_cast<std::size_t>(sceneIndex)].nodes;
    } else {
      // Without scenes, the roots are the nodes that no other node lists as a child: with three
      // nodes where node 0 has child 1, the roots are 0 and 2.
      std::vector<bool> isChild(gltf_.nodes.size(), false);
      for (const auto& n : gltf_.nodes) {
        for (int c : n.children) {
          // A child index out of range is only passed over here; addNode() refuses it when the
          // walk gets there.
          if (c >= 0 && c < static_cast<int>(isChild.size())) isChild[static_cast<std::size_t>(c)] = true;
        }
      }
      for (std::size_t i = 0; i < isChild.size(); ++i) {
        if (!isChild[i]) roots.push_back(static_cast<int>(i));
      }
    }
    // Sized before the walk starts, because visit() indexes it without a check of its own.
    visited_.assign(gltf_.nodes.size(), false);
    if (!addSiblings(*model, roots, -1, 1)) return nullptr;
    return model;
  }

  const std::string& error() const { return error_; }

 private:
  // The first message wins, since it is the closest to the cause. The null pointer type converts
  // to both the shared and the raw pointers returned here; functions returning bool write "return
  // fail(...), false" instead.
  std::nullptr_t fail(const std::string& message) {
    if (error_.empty()) error_ = message;
    return nullptr;
  }

  bool validNode(int index) const { return index >= 0 && index < static_cast<int>(gltf_.nodes.size()); }
  // The index must already be valid. An unnamed node 3 is called "Node3", and far versions are
  // paired by that name as well.
  std::string nodeName(int index) const {
    const std::string& n = gltf_.nodes[static_cast<std::size_t>(index)].name;
    return n.empty() ? "Node" + std::to_string(index) : n;
  }
  // For oddities that do not stop the load; whatever makes the file unusable goes through fail().
  void warn(const std::string& message) const { Log::warning("model \"" + name_ + "\": " + message); }

  /// The nodes of one parent (or the roots): far versions are paired with their near siblings
  /// first, whatever their order in the file, then the rest become nodes.
  bool addSiblings(Model& model, const std::vector<int>& siblings, int parent, int depth) {
    // Works in three passes: collect the siblings that have a mesh by name, pair the far ones with
    // them, then add everything that was not paired. Pairing has to be finished first, because
    // addNode() needs the far index when it makes the near node.
    static constexpr std::string_view kFar = "_far";
    std::map<int, int> farOf;  // near node -> its far node
    std::set<int> taken;
    std::map<std::string, int> withMesh;  // the first sibling of each name that has a mesh
    for (int n : siblings) {
      // try_emplace leaves an existing entry alone, so of two siblings with one name the first
      // gets the far version.
      if (validNode(n) && gltf_.nodes[static_cast<std::size_t>(n)].mesh >= 0) withMesh.try_emplace(nodeName(n), n);
    }
    for (int f : siblings) {
      if (!validNode(f)) continue;  // refused in addNode
      const std::string name = nodeName(f);
      // A node called just "_far" has no base name left and stays an ordinary node. "Tree_far"
      // goes on with the base "Tree".
      if (name.size() <= kFar.size() || !name.ends_with(kFar)) continue;
      const std::string base = name.substr(0, name.size() - kFar.size());
      const auto found = withMesh.find(base);
      // (A far version of a far version would hang on a node that is never made.)
      const int nearNode = found == withMesh.end() || base.ends_with(kFar) ? -1 : found->second;
      if (nearNode < 0) {
        warn("node " + name + " has no sibling " + base + " with a mesh; it stays a node of its own");
      } else if (farOf.count(nearNode)) {
        // The first far version in sibling order is kept.
        warn("node " + name + " is a second far version of " + base + "; it stays a node of its own");
      } else if (!gltf_.nodes[static_cast<std::size_t>(f)].children.empty()) {
        // Children of a far node would have no parent in the model, since a paired far node never
        // becomes one.
        warn("node " + name + " has children; it stays a node of its own");
      } else {
        farOf[nearNode] = f;
        taken.insert(f);
      }
    }
    for (int c : siblings) {
      // Already claimed by a near sibling, which reads it in readFarParts().
      if (taken.count(c)) continue;
      const auto far = farOf.find(c);
      if (!addNode(model, c, parent, depth, far == farOf.end() ? -1 : far->second)) return false;
    }
    return true;
  }

  // Appends one node and then everything below it. The index, depth and visited checks come before
  // any reading, which keeps the recursion finite on a file whose nodes form a loop.
  bool addNode(Model& model, int index, int parent, int depth, int farIndex) {
    if (!validNode(index)) return fail("a node index out of range"), false;
    // Roots are at depth 1, so a limit of 2 allows roots and their children but no grandchildren.
    if (depth > limits_.maxDepth) return fail("nodes nested more than " + std::to_string(limits_.maxDepth) + " deep"), false;
    if (!visit(index)) return false;
    const tinygltf::Node& src = gltf_.nodes[static_cast<std::size_t>(index)];
    ModelNode node;
    node.name = nodeName(index);
    node.parent = parent;
    if (!readPose(src, node)) return false;
    std::vector<PartKey> keys;
    if (src.mesh >= 0) {
      const std::vector<ModelPart>* parts = meshParts(src.mesh);
      if (!parts) return false;
      // Copies the list but not the geometry: nodes that use the same glTF mesh share its Mesh and
      // Material objects.
      node.parts = *parts;
      // Must follow meshParts(), which fills in the keys. They are in the same order as
      // node.parts.
      keys = partKeys_[src.mesh];
    }
    if (farIndex >= 0 && !readFarParts(farIndex, keys, node)) return false;
    // The index is taken before the push and the children are added after it, so a parent always
    // stands before its children in model.nodes and a child's parent index is already valid.
    const int self = static_cast<int>(model.nodes.size());
    model.nodes.push_back(std::move(node));
    return addSiblings(model, src.children, self, depth + 1);
  }

  // Marks a node as used and refuses a second use, which catches both loops and a child listed
  // under two parents. Far nodes are marked too, so one cannot also appear elsewhere in the tree.
  bool visit(int index) {
    if (visited_[static_cast<std::size_t>(index)]) return fail("node " + std::to_string(index) + " has two parents or contains itself"), false;
    visited_[static_cast<std::size_t>(index)] = true;
    return true;
  }

  /// Fills node.farParts, one per near part: the far part of the same part key, or no mesh (that
  /// part is not drawn at distance). A far node without a mesh hides the whole node there.
  bool readFarParts(int farIndex, const std::vector<PartKey>& nearKeys, ModelNode& node) {
    if (!visit(farIndex)) return false;
    const tinygltf::Node& src = gltf_.nodes[static_cast<std::size_t>(farIndex)];
    ModelNode farPose;
    if (!readPose(src, farPose)) return false;
    // Same length as node.parts, so entry k of one belongs to entry k of the other. The entries
    // start without a mesh and stay that way when no far part matches.
    node.farParts.assign(node.parts.size(), ModelPart{});
    node.farDistance = kModelFarDistance;
    if (src.mesh < 0) return true;
    const std::vector<ModelPart>* parts = meshParts(src.mesh);
    if (!parts) return false;
    const std::vector<PartKey>& farKeys = partKeys_[src.mesh];
    // Takes a far vertex through the far node's pose and back out of the near node's. With the
    // near node at x = 2 and the far one at x = 5 this shifts by 3, and the near transform then
    // adds 2 to land at 5 again.
    const Mat4 nearToFar = glm::inverse(localMatrix(node)) * localMatrix(farPose);
    // The tolerance absorbs rounding in the inverse, so nodes in the same place go on sharing the
    // cached mesh instead of getting a moved copy.
    const bool samePlace = maxDifference(nearToFar, Mat4(1.0f)) < 1e-5f;
    for (std::size_t k = 0; k < parts->size(); ++k) {
      // Keys are unique within a mesh, so two far parts never land on the same near part.
      const auto match = std::find(nearKeys.begin(), nearKeys.end(), farKeys[k]);
      if (match == nearKeys.end()) {
        warn("node " + nodeName(farIndex) + ": part " + std::to_string(k) + " has no near part of its material; it is not drawn");
        continue;
      }
      ModelPart part = (*parts)[k];
      if (!samePlace) {
        // The transform goes into a new mesh, because the original sits in the cache and other
        // nodes may be drawing it.
        auto moved = std::make_shared<Mesh>();
        moved->append(*part.mesh, nearToFar);
        moved->name = part.mesh->name;
        part.mesh = std::move(moved);
      }
      node.farParts[static_cast<std::size_t>(match - nearKeys.begin())] = std::move(part);
    }
    return true;
  }

  // Scale is applied first, then rotation, then translation, as glTF defines a node's pose.
  static Mat4 localMatrix(const ModelNode& n) {
    return glm::translate(Mat4(1.0f), n.position) * glm::mat4_cast(n.rotation) * glm::scale(Mat4(1.0f), n.scale);
  }
  static float maxDifference(const Mat4& a, const Mat4& b) {
    float d = 0.0f;
    for (int c = 0; c < 4; ++c) d = std::max(d, glm::compMax(glm::abs(a[c] - b[c])));
    return d;
  }

  // Fills in position, rotation and scale, mirrored in x like the vertices. A matrix takes the
  // place of the three separate properties; a property the file leaves out keeps the ModelNode
  // default.
  bool readPose(const tinygltf::Node& src, ModelNode& node) {
    if (src.matrix.size() == 16) {
      Mat4 m(1.0f);
      // glTF and glm both store matrices column by column, so the 16 numbers copy straight across.
      for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(src.matrix[static_cast<std::size_t>(i)]);
      const Mat4 mirror = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));
      // Mirrored on both sides because the vertices going in are mirrored as well as the result.
      // Along a chain of parents the inner mirrors cancel out; a translation of 5 in x simply
      // becomes -5.
      m = mirror * m * mirror;
      Vec3 skew{0.0f};
      Vec4 perspective{0.0f};
      // Fails on a matrix that cannot be inverted, for example one that flattens an axis to zero.
      if (!glm::decompose(m, node.scale, node.rotation, node.position, skew, perspective)) {
        return fail("node '" + src.name + "' has a matrix that is not a pose"), false;
      }
      return true;
    }
    if (src.translation.size() == 3) {
      node.position = mirrored(Vec3(static_cast<float>(src.translation[0]), static_cast<float>(src.translation[1]),
                                    static_cast<float>(src.translation[2])));
    }
    if (src.rotation.size() == 4) {
      // Mirroring x keeps the angle and turns the axis (x, y, z) into (x, -y, -z).
      const Quat q(static_cast<float>(src.rotation[3]), static_cast<float>(src.rotation[0]),
                   -static_cast<float>(src.rotation[1]), -static_cast<float>(src.rotation[2]));
      const float len = glm::length(q);
      // Written as a negated comparison so that NaN is refused too. The division below needs a
      // length that is neither zero nor infinite.
      if (!(len > 1e-6f) || !std::isfinite(len)) return fail("node '" + src.name + "' has no valid rotation"), false;
      node.rotation = q / len;
    }
    if (src.scale.size() == 3) {
      // Not mirrored: a scale along the axes is the same on both sides of the mirror.
      node.scale = Vec3(static_cast<float>(src.scale[0]), static_cast<float>(src.scale[1]), static_cast<float>(src.scale[2]));
    }
    return true;
  }

  // --- accessors -----------------------------------------------------------------------------

  /// The bytes of element i of an accessor, checked to lie inside its buffer view and buffer.
  struct View {
    // Points into the parsed file's own buffer and owns nothing.
    const std::uint8_t* base = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;
  };

  // Every read of buffer data passes through here first. Once it returns true, any element below
  // out.count can be read at base + i * stride without going outside the buffer.
  bool accessorView(int index, const char* what, View& out) {
    if (index < 0 || index >= static_cast<int>(gltf_.accessors.size())) return fail(std::string(what) + ": accessor out of range"), false;
    const tinygltf::Accessor& a = gltf_.accessors[static_cast<std::size_t>(index)];
    if (a.sparse.isSparse) return fail(std::string(what) + ": sparse accessors are not read"), false;
    // Apart from refusing oversized files, this bounds the count before it is multiplied by the
    // stride below.
    if (a.count > limits_.maxVertices * 3) return fail(std::string(what) + ": " + std::to_string(a.count) + " elements"), false;
    const int compSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int comps = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (compSize <= 0 || comps <= 0) return fail(std::string(what) + ": unknown element type"), false;
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(gltf_.bufferViews.size())) {
      return fail(std::string(what) + ": buffer view out of range"), false;
    }
    const tinygltf::BufferView& bv = gltf_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (bv.buffer < 0 || bv.buffer >= static_cast<int>(gltf_.buffers.size())) return fail(std::string(what) + ": buffer out of range"), false;
    const std::vector<unsigned char>& buf = gltf_.buffers[static_cast<std::size_t>(bv.buffer)].data;
    const std::size_t elem = static_cast<std::size_t>(compSize) * static_cast<std::size_t>(comps);
    // A stride of 0 means the elements lie directly one after another.
    const std::size_t stride = bv.byteStride ? bv.byteStride : elem;
    if (stride < elem) return fail(std::string(what) + ": stride smaller than an element"), false;
    // The length is compared with what remains after the offset rather than added to it, because a
    // huge offset plus a length could wrap round and look small.
    if (bv.byteOffset > buf.size() || bv.byteLength > buf.size() - bv.byteOffset) {
      return fail(std::string(what) + ": buffer view outside its buffer"), false;
    }
    // With no elements, count - 1 would wrap round to a huge number.
    if (a.count > 0) {
      // The last element needs only its own size, not a full stride. Ten elements of 12 bytes at
      // stride 16 and offset 4 need 4 + 16 * 9 + 12 = 160 bytes.
      const std::size_t need = a.byteOffset + stride * (a.count - 1) + elem;  // counts are bounded above
      // The offset is also compared by itself, since a huge one could make the sum wrap round.
      if (a.byteOffset > bv.byteLength || need > bv.byteLength) return fail(std::string(what) + ": accessor outside its buffer view"), false;
    }
    out.base = buf.data() + bv.byteOffset + a.byteOffset;
    out.stride = stride;
    out.count = a.count;
    out.componentType = a.componentType;
    out.components = comps;
    out.normalized = a.normalized;
    return true;
  }

  /// Component c of element i as a float; integer types scaled to [0, 1] when normalised.
  static float component(const View& v, std::size_t i, int c) {
    const std::uint8_t* p = v.base + i * v.stride;
    switch (v.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f = 0.0f;
        // Copied rather than read through a float pointer, because the checks do not require the
        // data to be aligned.
        std::memcpy(&f, p + 4 * c, 4);
        return f;
      }
      // A normalised byte of 51 gives 0.2; without the flag it stays 51.
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return static_cast<float>(p[c]) / (v.normalized ? 255.0f : 1.0f);
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t s = 0;
        std::memcpy(&s, p + 2 * c, 2);
        return static_cast<float>(s) / (v.normalized ? 65535.0f : 1.0f);
      }
      // Not reached for vertex data: readFloats() has already refused the other component types.
      default: return 0.0f;
    }
  }

  // Adds the rules for vertex attributes to the bounds checks of accessorView(). An expectCount of
  // -1 accepts any number of elements, which is how POSITION sets the count the other attributes
  // must match.
  bool readFloats(int index, const char* what, std::initializer_list<int> components, bool allowNormalizedInts,
                  std::size_t expectCount, View& v) {
    if (!accessorView(index, what, v)) return false;
    if (std::find(components.begin(), components.end(), v.components) == components.end()) {
      return fail(std::string(what) + ": wrong element type"), false;
    }
    const bool isFloat = v.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    const bool isNormInt = v.normalized && (v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                            v.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    // Positions and normals pass false here and must be floats; texture coordinates and colours
    // may also be normalised bytes or shorts.
    if (!isFloat && !(allowNormalizedInts && isNormInt)) return fail(std::string(what) + ": wrong component type"), false;
    if (expectCount != static_cast<std::size_t>(-1) && v.count != expectCount) {
      return fail(std::string(what) + ": " + std::to_string(v.count) + " elements for " + std::to_string(expectCount) + " vertices"), false;
    }
    return true;
  }

  // --- meshes and materials ------------------------------------------------------------------

  const std::vector<ModelPart>* meshParts(int meshIndex) {
    if (meshIndex >= static_cast<int>(gltf_.meshes.size())) return fail("a mesh index out of range"), nullptr;
    // The returned pointer stays valid while further meshes are read, because a std::map does not
    // move its entries.
    if (auto it = meshes_.find(meshIndex); it != meshes_.end()) return &it->second;  // shared by every node using it
    const tinygltf::Mesh& src = gltf_.meshes[static_cast<std::size_t>(meshIndex)];
    const std::string base = name_ + "/" + nodeNameOfMesh(meshIndex);
    // Primitives with equal keys are merged into one mesh, so a model painted in many plain
    // colours can still be a single part.
    std::map<PartKey, std::pair<std::shared_ptr<Mesh>, std::shared_ptr<Material>>> groups;
    // The map sorts by key; this keeps the parts in the order the file first mentions them.
    std::vector<PartKey> order;
    for (const tinygltf::Primitive& prim : src.primitives) {
      // A mode of -1 is one the file did not give, for which glTF prescribes triangles.
      if (prim.mode != kTriangles && prim.mode != -1) continue;  // points and lines are not drawn
      const tinygltf::Material* mat = nullptr;
      if (prim.material >= 0) {
        if (prim.material >= static_cast<int>(gltf_.materials.size())) return fail("a material index out of range"), nullptr;
        mat = &gltf_.materials[static_cast<std::size_t>(prim.material)];
      }
      PartKey key = keyOf(mat);
      auto [it, fresh] = groups.try_emplace(key);
      if (fresh) {
        order.push_back(key);
        it->second.first = std::make_shared<Mesh>();
        // Built from the first primitive of the group. Roughness and metalness are not in the key,
        // so that primitive's values set the highlight for the whole part.
        it->second.second = materialFor(mat, key);
        if (!it->second.second) return nullptr;
      }
      if (!appendPrimitive(prim, mat, *it->second.first)) return nullptr;
    }
    std::vector<ModelPart> parts;
    std::vector<PartKey>& keys = partKeys_[meshIndex];
    for (std::size_t i = 0; i < order.size(); ++i) {
      auto& [mesh, material] = groups[order[i]];
      // Skipped together with its key, so parts and keys stay matched index for index.
      if (mesh->indices.empty()) continue;
      // The first part has the plain name and later ones are numbered from 1: "car/Body", then
      // "car/Body#1".
      const std::string suffix = parts.empty() ? std::string() : "#" + std::to_string(parts.size());
      mesh->name = base + suffix;
      material->name = base + suffix;
      // Catches a part that mixes primitives with and without normals. If 4 vertices without are
      // followed by 6 with, only 6 normals stand against 10 positions, and all of them are
      // computed afresh.
      if (mesh->normals.size() != mesh->positions.size()) mesh->recalculateNormals();
      mesh->markChanged();
      parts.push_back({mesh, material});
      keys.push_back(order[i]);
    }
    return &meshes_.emplace(meshIndex, std::move(parts)).first->second;
  }

  /// Meshes are named after the first node that uses them, which is the name scenes write.
  std::string nodeNameOfMesh(int meshIndex) const {
    for (std::size_t i = 0; i < gltf_.nodes.size(); ++i) {
      if (gltf_.nodes[i].mesh == meshIndex) return gltf_.nodes[i].name.empty() ? "Node" + std::to_string(i) : gltf_.nodes[i].name;
    }
    return "Mesh" + std::to_string(meshIndex);
  }

  PartKey keyOf(const tinygltf::Material* m) const {
    PartKey k;
    // A primitive without a material gets the default key: untextured, lit, opaque, single-sided.
    if (!m) return k;
    k.texture = m->pbrMetallicRoughness.baseColorTexture.index;
    for (std::size_t c = 0; c < 3 && c < m->emissiveFactor.size(); ++c) {
      // A linear factor of 0.5 becomes 0.735 in display colour and is stored as 188.
      k.emission[c] = static_cast<int>(std::lround(toDisplay(static_cast<float>(m->emissiveFactor[c])) * 255.0));
    }
    // Any other alpha mode, "MASK" included, counts as opaque.
    k.blend = m->alphaMode == "BLEND";
    k.doubleSided = m->doubleSided;
    k.unlit = m->extensions.count("KHR_materials_unlit") != 0;
    return k;
  }

  std::shared_ptr<Material> materialFor(const tinygltf::Material* m, const PartKey& key) {
    auto mat = std::make_shared<Material>();  // white: the vertex colours carry the paint
    // Unlit is tested first, so a material that is both unlit and blended is drawn as Unlit.
    mat->shading = key.unlit ? Shading::Unlit : key.blend ? Shading::Transparent : Shading::Lit;
    mat->doubleSided = key.doubleSided;
    // Taken from the rounded key rather than the file, so the material matches every primitive
    // merged into it.
    mat->emission = {static_cast<float>(key.emission[0]) / 255.0f, static_cast<float>(key.emission[1]) / 255.0f,
                     static_cast<float>(key.emission[2]) / 255.0f, 1.0f};
    if (m) {
      // A glossy or metal surface gets a stronger sun highlight; matte paint almost none.
      const float rough = static_cast<float>(m->pbrMetallicRoughness.roughnessFactor);
      const float metal = static_cast<float>(m->pbrMetallicRoughness.metallicFactor);
      const float gloss = 1.0f - glm::clamp(rough, 0.0f, 1.0f);
      // Gloss is squared so the highlight fades quickly as roughness grows: roughness 0.5 without
      // metal gives 0.04 + 0.6 * 0.25 = 0.19, while a smooth metal reaches 0.84.
      mat->specular = 0.04f + 0.6f * gloss * gloss + 0.2f * glm::clamp(metal, 0.0f, 1.0f);
    }
    if (key.texture >= 0) {
      mat->texture = texture(key.texture);
      if (!mat->texture) return nullptr;
    }
    return mat;
  }

  std::shared_ptr<Texture> texture(int index) {
    // Materials that name the same glTF texture share one Texture, so its picture is held once.
    if (auto it = textures_.find(index); it != textures_.end()) return it->second;
    if (index >= static_cast<int>(gltf_.textures.size())) return fail("a texture index out of range"), nullptr;
    const tinygltf::Texture& t = gltf_.textures[static_cast<std::size_t>(index)];
    if (t.source < 0 || t.source >= static_cast<int>(gltf_.images.size())) return fail("a texture without an image"), nullptr;
    const tinygltf::Image& img = gltf_.images[static_cast<std::size_t>(t.source)];
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The signature is tested on the stored bytes, whatever type the file claims. The length comes
    // first so that memcmp has 8 bytes to read.
    if (img.image.size() < 8 || std::memcmp(img.image.data(), kPng, 8) != 0) {
      return fail("image " + std::to_string(t.source) + " is not an embedded PNG"), nullptr;
    }
    // Decoded when first drawn, like the pictures of the assets folder.
    auto tex = Texture::fromPngFile(std::vector<std::uint8_t>(img.image.begin(), img.image.end()), name_ + "/" + img.name);
    if (!tex) return fail("image " + std::to_string(t.source) + " does not decode"), nullptr;
    tex->wrap = TextureWrap::Repeat;
    // Repeat is glTF's default, so a missing or invalid sampler keeps it. The horizontal setting
    // decides for both directions, as a Texture has a single wrap mode.
    if (t.sampler >= 0 && t.sampler < static_cast<int>(gltf_.samplers.size()) &&
        gltf_.samplers[static_cast<std::size_t>(t.sampler)].wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) {
      tex->wrap = TextureWrap::Clamp;
    }
    textures_.emplace(index, tex);
    return tex;
  }

  // Adds one primitive to a part that may already hold others. Everything is checked before the
  // first vertex is appended, apart from the positions themselves; a failure there leaves the mesh
  // half filled, but the whole load is then dropped.
  bool appendPrimitive(const tinygltf::Primitive& prim, const tinygltf::Material* mat, Mesh& out) {
    auto attr = [&](const char* name) {
      auto it = prim.attributes.find(name);
      // The -1 for a missing attribute is refused by accessorView(), which makes POSITION
      // compulsory. The optional ones are tested before they are read.
      return it == prim.attributes.end() ? -1 : it->second;
    };
    View pos;
    if (!readFloats(attr("POSITION"), "POSITION", {3}, false, static_cast<std::size_t>(-1), pos)) return false;
    const std::size_t n = pos.count;
    // Counted over the whole file, but once per glTF mesh however many nodes use it, because
    // meshParts() reads each mesh once.
    totalVertices_ += n;
    if (totalVertices_ > limits_.maxVertices) return fail("more than " + std::to_string(limits_.maxVertices) + " vertices"), false;
    View nrm, uv, col;
    const bool hasNormals = attr("NORMAL") >= 0;
    const bool hasUv = attr("TEXCOORD_0") >= 0;
    const bool hasColor = attr("COLOR_0") >= 0;
    if (hasNormals && !readFloats(attr("NORMAL"), "NORMAL", {3}, false, n, nrm)) return false;
    if (hasUv && !readFloats(attr("TEXCOORD_0"), "TEXCOORD_0", {2}, true, n, uv)) return false;
    if (hasColor && !readFloats(attr("COLOR_0"), "COLOR_0", {3, 4}, true, n, col)) return false;

    std::vector<std::uint32_t> idx;
    if (prim.indices >= 0) {
      View iv;
      if (!accessorView(prim.indices, "indices", iv)) return false;
      if (iv.components != 1 || (iv.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                 iv.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                 iv.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
        return fail("indices: wrong element type"), false;
      }
      idx.resize(iv.count);
      for (std::size_t i = 0; i < iv.count; ++i) {
        const std::uint8_t* p = iv.base + i * iv.stride;
        std::uint32_t v = 0;
        if (iv.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) v = p[0];
        else if (iv.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) { std::uint16_t s = 0; std::memcpy(&s, p, 2); v = s; }
        else std::memcpy(&v, p, 4);
        // Checked against this primitive's own vertices, before the offset into the merged mesh is
        // added; later a bad index could point at another primitive's vertices unnoticed.
        if (v >= n) return fail("index " + std::to_string(v) + " past the " + std::to_string(n) + " vertices"), false;
        idx[i] = v;
      }
    } else {
      // Without indices, each three vertices in a row make a triangle.
      idx.resize(n);
      for (std::size_t i = 0; i < n; ++i) idx[i] = static_cast<std::uint32_t>(i);
    }
    // The corner swap at the end reads three indices at a time and relies on this.
    if (idx.size() % 3 != 0) return fail("a triangle list whose length is not a multiple of 3"), false;
    totalTriangles_ += idx.size() / 3;
    if (totalTriangles_ > limits_.maxTriangles) return fail("more than " + std::to_string(limits_.maxTriangles) + " triangles"), false;

    Color paint{};
    if (mat) {
      const auto& f = mat->pbrMetallicRoughness.baseColorFactor;
      if (f.size() == 4) {
        // The base colour goes into the vertices, which lets differently painted primitives share
        // a material. Its alpha counts only when the material blends.
        paint = displayColor(static_cast<float>(f[0]), static_cast<float>(f[1]), static_cast<float>(f[2]),
                             mat->alphaMode == "BLEND" ? static_cast<float>(f[3]) : 1.0f);
      }
    }
    // Where this primitive's vertices begin in the merged mesh. If 4 are already there, its index
    // 2 becomes 6.
    const auto first = static_cast<std::uint32_t>(out.positions.size());
    for (std::size_t i = 0; i < n; ++i) {
      const Vec3 p(component(pos, i, 0), component(pos, i, 1), component(pos, i, 2));
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return fail("a vertex position that is not a number"), false;
      out.positions.push_back(mirrored(p));
      if (hasNormals) out.normals.push_back(mirrored(Vec3(component(nrm, i, 0), component(nrm, i, 1), component(nrm, i, 2))));
      // Filled in even when the file has none, so that uvs and colours stay level with the
      // positions when primitives are merged.
      out.uvs.push_back(hasUv ? Vec2(component(uv, i, 0), component(uv, i, 1)) : Vec2(0.0f));
      Color c = paint;
      if (hasColor) {
        const Color v = displayColor(component(col, i, 0), component(col, i, 1), component(col, i, 2),
                                     col.components == 4 ? component(col, i, 3) : 1.0f);
        // The paint and the vertex colour are each converted to display colour first and
        // multiplied afterwards.
        c = {c.r * v.r, c.g * v.g, c.b * v.b, c.a * v.a};
      }
      out.colors.push_back(c);
    }
    // Drops the normals of earlier primitives as well. The lengths then differ, which tells
    // meshParts() to compute them for the whole part.
    if (!hasNormals) out.normals.clear();  // recalculated once the part is complete
    // Mirroring turned every triangle inside out: swap two corners to face out again.
    for (std::size_t t = 0; t < idx.size(); t += 3) {
      // Triangle 0, 1, 2 with first = 4 is stored as 4, 6, 5.
      out.indices.insert(out.indices.end(), {first + idx[t], first + idx[t + 2], first + idx[t + 1]});
    }
    return true;
  }

  const tinygltf::Model& gltf_;
  std::string name_;
  ModelLimits limits_;
  std::string error_;
  std::vector<bool> visited_;
  // Finished parts by glTF mesh index. Pointers into it are handed out, so it has to be a
  // container that leaves its entries in place.
  std::map<int, std::vector<ModelPart>> meshes_;
  std::map<int, std::vector<PartKey>> partKeys_;  ///< the key of each of meshes_'s parts
  // By glTF texture index, for the whole file.
  std::map<int, std::shared_ptr<Texture>> textures_;
  std::size_t totalVertices_ = 0;
  std::size_t totalTriangles_ = 0;
};

}  // namespace

// Checks the size and signature, lets tinygltf parse, then has GltfReader build the model. A
// refusal at any stage is logged once with the model's name and gives nullptr. The caller's bytes
// are needed only during the call.
std::shared_ptr<Model> loadModelFromMemory(const std::uint8_t* data, std::size_t size, const std::string& name,
                                           const ModelLimits& limits) {
  auto refuse = [&](const std::string& why) -> std::shared_ptr<Model> {
    Log::error("model \"" + name + "\": " + why);
    return nullptr;
  };
  if (!data || size == 0) return refuse("no data");
  // Comes before the parser call, which takes the size as an unsigned int.
  if (size > limits.maxFileBytes) return refuse(std::to_string(size) + " bytes (at most " + std::to_string(limits.maxFileBytes) + ")");
  // A .glb header is 12 bytes long and starts with these four letters. Testing the length first
  // keeps memcmp inside the data.
  if (size < 12 || std::memcmp(data, "glTF", 4) != 0) return refuse("not a glTF binary (.glb)");
  tinygltf::TinyGLTF parser;
  // The callbacks must be in place before parsing, since the parser calls them while it reads.
  parser.SetImageLoader(&keepImageBytes, nullptr);
  parser.SetFsCallbacks(tinygltf::FsCallbacks{&noFileExists, &noExpand, &noRead, &noWrite, nullptr});
  parser.SetStoreOriginalJSONForExtrasAndExtensions(false);
  tinygltf::Model gltf;
  std::string err, warn;
  bool ok = false;
  // An exception from the parser becomes an ordinary refusal, so a malformed file does not end the
  // program.
  try {
    ok = parser.LoadBinaryFromMemory(&gltf, &err, &warn, data, static_cast<unsigned int>(size), "");
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
    // Parser messages can run over several lines; joined with spaces they fit one log entry.
    for (char& c : err) c = c == '\n' ? ' ' : c;
    return refuse(err.empty() ? std::string("not a valid glTF binary") : err);
  }
  GltfReader reader(gltf, name, limits);
  auto model = reader.read();
  // The model has its own copies of vertices and pictures, so the parsed file can go when this
  // function returns.
  if (!model) return refuse(reader.error());
  return model;
}

std::shared_ptr<Model> loadModelFile(const std::string& path, const std::string& name, const ModelLimits& limits) {
  // Asked before opening, because opening something that is not a regular file, such as a pipe,
  // can block.
  if (const std::string why = regularFileProblem(path, limits.maxFileBytes); !why.empty()) {
    Log::error("model \"" + name + "\": " + path + " " + why);
    return nullptr;
  }
  // Opened at the end so that tellg() gives the file's size.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    Log::error("model \"" + name + "\": cannot open " + path);
    return nullptr;
  }
  const std::streamoff size = in.tellg();
  // Measured again on the open file, which may have changed since the first check; tellg() gives
  // -1 when it fails. This also bounds the allocation below.
  if (size < 0 || static_cast<std::uint64_t>(size) > limits.maxFileBytes) {
    Log::error("model \"" + name + "\": " + path + " is " + std::to_string(size) + " bytes (at most " +
               std::to_string(limits.maxFileBytes) + ")");
    return nullptr;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  // Back to the start, as the file was opened at its end.
  in.seekg(0);
  // An empty file skips the read and is refused by loadModelFromMemory() as having no data.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    Log::error("model \"" + name + "\": cannot read " + path);
    return nullptr;
  }
  return loadModelFromMemory(bytes.data(), bytes.size(), name, limits);
}

}  // namespace engine
