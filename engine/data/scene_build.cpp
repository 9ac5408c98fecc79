#include "engine/data/scene_build.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/data/asset_loaders.h"
#include "engine/data/field_io.h"
#include "engine/data/model_instancer.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>

// How a file becomes objects. The build walks the YAML tree once, creating objects and
// components and writing field values straight into them. References cannot be set while
// walking (the object named may come later in the file), so each one is recorded with the
// address of the Ref it fills and resolved when its file's objects all exist: at the end of a
// scene, or at the end of each prefab instance, whose paths live in a namespace of their own.
// Any problem throws a LoadFailure out of the walk; the caller destroys everything the build
// created before a single Awake ran, and turns the failure into a returned SceneError.

namespace engine {

using data::LoadFailure;

namespace {

// Far beyond any scene we author; a YAML alias that contains itself would otherwise recurse
// until the stack runs out, and aliases of aliases could multiply objects without end.
constexpr int kMaxDepth = 128;
// Counted per SceneBuild: objects from prefab instances and model nodes add to the count of the
// file that uses them, while a template starts its own at 0.
constexpr std::size_t kMaxObjects = 200000;

// A reference waiting for its Scope to be complete. type and ref are addresses, so the field must
// not move before resolve runs; mark, objectPath and field are saved because the walk has moved on
// by the time an error is found.
struct PendingRef {
  const FieldType* type = nullptr;
  RefBase* ref = nullptr;
  std::string path;
  std::string typeName;
  YAML::Mark mark;
  std::string objectPath;
  std::string field;
};

/// The objects of one file (a scene, or one prefab instance) by their path in that file.
struct Scope {
  const ParsedFile* file = nullptr;
  std::map<std::string, GameObject*> paths;
  std::vector<PendingRef> pending;
  std::set<const void*> assigned;  // fields set in this scope: each may be set once
  std::vector<std::string> leftOut;  // paths of optional instances here that failed to build
};

using Entries = std::map<std::string, std::pair<YAML::Node, YAML::Node>>;

/// The field by name and the registered type (the component's or a base) that owns it.
std::pair<const TypeInfo*, const FieldInfo*> findField(const TypeInfo& type, const std::string& name) {
  // The type's own field wins over one of the same name in a base. Bases are searched depth first
  // in their listed order, and an unregistered one is passed over. The owner is returned too,
  // since the field's address is taken from it.
  if (const FieldInfo* f = type.findField(name)) return {&type, f};
  for (std::type_index b : type.bases) {
    if (const TypeInfo* base = registry().find(b)) {
      if (auto found = findField(*base, name); found.second) return found;
    }
  }
  return {nullptr, nullptr};
}

}  // namespace

namespace data {

YAML::Mark markOf(const YAML::Node& node) {
  // yaml-cpp throws when asked for the mark of an invalid node, such as the result of looking up a
  // missing key.
  try {
    return node.Mark();
  } catch (const YAML::Exception&) {
    return YAML::Mark::null_mark();
  }
}

SceneError errorAt(const std::string& file, const YAML::Mark& mark, std::string objectPath, std::string field,
                   std::string message) {
  SceneError e;
  e.file = file;
  e.line = mark.line >= 0 ? mark.line + 1 : 0;
  e.column = mark.column >= 0 ? mark.column + 1 : 0;
  e.objectPath = std::move(objectPath);
  e.field = std::move(field);
  e.message = std::move(message);
  return e;
}

std::shared_ptr<ParsedFile> parseFile(const std::string& text, const std::string& display) {
  auto doc = std::make_shared<ParsedFile>();
  doc->display = display;
  try {
    doc->root = YAML::Load(text);
  } catch (const YAML::Exception& ex) {
    throw LoadFailure{errorAt(display, ex.mark, {}, {}, "YAML syntax: " + ex.msg)};
  }
  return doc;
}

}  // namespace data

using data::errorAt;
using data::markOf;
using data::parseFile;

class SceneBuild final : public data::FieldReadContext {
 public:
  SceneBuild(SceneFileLoader& loader, bool inert) : loader_(loader), world_(*loader.world_), inert_(inert) {}

  void buildFile(const std::shared_ptr<const ParsedFile>& doc, bool prefab) {
    docs_.push_back(doc);
    Scope scope;
    scope.file = doc.get();
    Scope* outer = scope_;
    scope_ = &scope;
    const YAML::Node& root = doc->root;
    if (prefab) {
      Entries e = entries(root, {"object"}, "a prefab file (object: ...)");
      if (!e.count("object")) fail(root, {}, "a prefab file holds one object under 'object:'");
      buildObject(e["object"].second, nullptr, {});
    } else if (!root.IsNull()) {
      Entries e = entries(root, {"objects"}, "a scene file (objects: [...])");
      if (e.count("objects")) {
        const YAML::Node& list = e["objects"].second;
        if (!list.IsNull() && !list.IsSequence()) fail(list, {}, "'objects' is a list of objects");
        for (const auto& o : list) buildObject(o, nullptr, {});
      }
    }
    resolve(scope);
    scope_ = outer;
    // A prefab file leaves references to the scenes that place it; a scene is complete.
    if (!prefab && !outer) checkRequired();
  }

  /// Builds prefabs/<name>.yaml as an inert template and caches it in the loader.
  GameObject& buildTemplate(const std::string& name, const std::shared_ptr<const ParsedFile>& doc) {
    // Must be set before buildFile: createObject uses it to enter the root in the loader's
    // templates_ as soon as the root exists.
    templateName_ = name;
    try {
      buildFile(doc, true);
    } catch (...) {
      // The entry was made while the template was still half built. It goes before the object
      // does, so that no lookup can return a template that is being destroyed.
      loader_.templates_.erase(name);
      discard();
      throw;
    }
    return *loader_.templates_[name].get();
  }

  /// Destroys every root this build created, before any of them woke.
  void discard() {
    // Objects with a parent are not in the list; they hang below one of these roots. A Ref whose
    // object is already gone gives null and is skipped. scope_ must not be used here, since after
    // a throw the Scope it pointed to has been unwound.
    for (Ref<GameObject>& r : createdRoots_) {
      if (GameObject* go = r.get()) world_.destroy(*go);
    }
    createdRoots_.clear();
  }

  // --- FieldReadContext ---------------------------------------------------------------------
  void reference(const FieldType& type, RefBase& ref, const std::string& path, const std::string& typeName,
                 const YAML::Node& at, const std::string& field) override {
    if (path.empty() || path.front() != '/') fail(at, field, "an object path starts with '/' (got '" + path + "')");
    // Scope paths have no trailing slash, so "/Crane/Hook/" is looked up as "/Crane/Hook". A lone
    // "/" is kept and matches no object, as object names are not empty.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    scope_->pending.push_back(PendingRef{&type, &ref, p, typeName, markOf(at), objectPath_, field});
  }

  void asset(const FieldType& type, AssetRefBase& asset, const std::string& name, const YAML::Node& at,
             const std::string& field) override {
    if (type.assetKind == AssetKind<GameObject>::name) {
      GameObject& t = templateFor(name, at, field);
      asset.name = name;
      asset.object = std::shared_ptr<void>(std::shared_ptr<void>(), &t);  // not owned: the world keeps templates
      return;
    }
    AssetLoaders& loaders = assetLoaders();
    System* worldLoader = world_.assetLoaderFor(type.assetKind);
    if (!worldLoader && loaders.isWorldKind(type.assetKind)) {
      // Loaded by a system of the world (sounds by its audio system); a world without one plays
      // none of them and keeps only the name.
      asset.name = name;
      asset.object = nullptr;
      return;
    }
    if (!worldLoader && !loaders.has(type.assetKind)) fail(at, field, "no loader for " + type.assetKind + " assets is installed");
    // The loader's own lines (why the file was refused) become part of this field's one error.
    std::shared_ptr<void> object;
    std::vector<LogLine> heard;
    {
      LogCapture capture(true);
      object = worldLoader ? worldLoader->loadAsset(type.assetKind, name) : loaders.load(type.assetKind, name);
      heard = capture.lines();
    }
    if (!object) {
      std::string why;
      for (const LogLine& line : heard) why += "; " + line.text;
      const std::string problem = "cannot load " + type.assetKind + " '" + name + "'" + why;
      // A missing picture is drawn as a placeholder and the scene plays on; checking the files
      // still counts it as a problem.
      if (loader_.strictAssets_ || !loaders.hasStandIn(type.assetKind)) fail(at, field, problem);
      object = loaders.standIn(type.assetKind);
      if (!object) fail(at, field, problem);
      if (loader_.standInsReported_.emplace(type.assetKind, name).second) {
        const std::string file = scope_ ? scope_->file->display : std::string();
        Log::error(errorAt(file, markOf(at), objectPath_, field, problem + "; drawn as a placeholder").text());
      }
      asset.name = name;
      asset.object = std::move(object);
      return;
    }
    for (const LogLine& line : heard) Log::write(line.level, line.text);
    asset.name = name;
    asset.object = std::move(object);
  }

  [[noreturn]] void fail(const YAML::Node& at, const std::string& field, const std::string& message) override {
    failAt(markOf(at), objectPath_, field, message);
  }

 private:
  [[noreturn]] void failAt(const YAML::Mark& mark, const std::string& objectPath, const std::string& field,
                           const std::string& message) {
    // The current scope picks the file named in the error: inside a prefab instance that is the
    // prefab's file, not the scene's.
    throw LoadFailure{errorAt(scope_ ? scope_->file->display : std::string(), mark, objectPath, field, message)};
  }

  // Reads a map with a fixed set of keys. Unknown and repeated keys are errors, so a misspelt key
  // cannot be dropped unnoticed. The key's node is kept next to the value's, so that a message can
  // point at the key itself.
  Entries entries(const YAML::Node& node, std::initializer_list<const char*> allowed, const std::string& what) {
    if (!node.IsMap()) fail(node, {}, "expected " + what);
    Entries out;
    for (const auto& kv : node) {
      if (!kv.first.IsScalar()) fail(kv.first, {}, "expected a key");
      const std::string& key = kv.first.Scalar();
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; })) {
        std::string names;
        for (const char* a : allowed) names += (names.empty() ? "" : ", ") + std::string(a);
        fail(kv.first, {}, "unknown key '" + key + "' in " + what + " (expected " + names + ")");
      }
      if (!out.emplace(key, std::make_pair(kv.first, kv.second)).second) fail(kv.first, {}, "key '" + key + "' appears twice");
    }
    return out;
  }

  std::string readName(const YAML::Node& node) {
    if (!node.IsScalar() || node.Scalar().empty()) fail(node, "name", "an object name is a non-empty text");
    // '/' separates names in paths, so a name holding one could not be told from two nested
    // objects.
    if (node.Scalar().find('/') != std::string::npos) fail(node, "name", "an object name has no '/' in it");
    return node.Scalar();
  }

  GameObject& createObject(const std::string& name, Transform* parent) {
    if (++objectCount_ > kMaxObjects) failAt(YAML::Mark::null_mark(), objectPath_, {}, "more than " + std::to_string(kMaxObjects) + " objects in one file");
    if (parent) return world_.createObject(name, parent);
    GameObject& go = inert_ ? world_.createTemplate(name) : world_.createObject(name);
    createdRoots_.emplace_back(go);
    // A template is entered before its components are read. If one of its own fields names the
    // same prefab, templateFor finds this entry and returns the object under construction instead
    // of building without end.
    if (!templateName_.empty() && createdRoots_.size() == 1) loader_.templates_[templateName_] = Ref<GameObject>(go);
    return go;
  }

  void claimPath(const std::string& path, GameObject& go, const YAML::Node& at) {
    if (!scope_->paths.emplace(path, &go).second) {
      fail(at, {}, "duplicate path " + path + " (two objects of that name under one parent)");
    }
  }

  // Builds one object and its subtree. The order matters: the path is claimed first, the model
  // comes before the children so that they can find its nodes, and objectPath_ is set back last
  // for the caller's messages.
  GameObject& buildObject(const YAML::Node& node, Transform* parent, const std::string& parentPath) {
    struct DepthGuard {
      int& depth;
      ~DepthGuard() { --depth; }
    } guard{++depth_};
    // An instance takes two levels: buildObject calls buildInstance, which calls buildObject for
    // the prefab's root. The guard gives the level back on every exit, a throw included.
    if (depth_ > kMaxDepth) fail(node, {}, "objects nested more than " + std::to_string(kMaxDepth) + " deep (an alias that holds itself?)");
    if (node.IsMap() && node["prefab"]) return buildInstance(node, parent, parentPath);
    const std::string outerPath = objectPath_;
    if (node.IsMap() && node["name"] && node["name"].IsScalar() && !node["name"].Scalar().empty() &&
        node["name"].Scalar().find('/') == std::string::npos) {
      objectPath_ = parentPath + "/" + node["name"].Scalar();  // named in messages about its keys
    }
    Entries e = entries(node, {"name", "tag", "layer", "active", "transform", "model", "components", "children"}, "an object");
    if (!e.count("name")) fail(node, {}, "an object needs a name");
    const std::string name = readName(e["name"].second);
    const std::string path = parentPath + "/" + name;
    objectPath_ = path;
    // A child named as a node of its parent's model adds to that node instead of making a new object.
    GameObject* modelNode = nullptr;
    if (auto it = scope_->paths.find(path); it != scope_->paths.end()) {
      // Suppose /Truck has a model with the node Chassis. Its path /Truck/Chassis is already
      // claimed when a child named Chassis is read, and the child's keys are applied to the node.
      // Erasing it from modelNodes_ lets this happen once: a second child of that name is a
      // duplicate.
      if (parent && modelNodes_.erase(it->second) && it->second->transform().parent() == parent) {
        modelNode = it->second;
      } else {
        fail(e["name"].second, {}, "duplicate path " + path + " (two objects of that name under one parent)");
      }
    }
    GameObject& go = modelNode ? *modelNode : createObject(name, parent);
    if (!modelNode) claimPath(path, go, e["name"].second);
    if (e.count("model")) {
      if (modelNode) fail(e["model"].first, "model", "a node of a model takes no model of its own");
      buildModel(go, e["model"].second, path);
    }
    applyObjectKeys(go, e);
    if (e.count("components")) addComponents(go, e["components"].second);
    if (e.count("children")) buildChildren(go, e["children"].second, path);
    objectPath_ = outerPath;
    return go;
  }

  /// `model: NAME`: each node of assets/models/NAME.glb becomes a child, addressable by path.
  void buildModel(GameObject& go, const YAML::Node& nameNode, const std::string& path) {
    if (!nameNode.IsScalar() || nameNode.Scalar().empty()) fail(nameNode, "model", "a model is named by its file below assets/models without '.glb'");
    const ModelInstantiator& instantiate = modelInstantiator();
    if (!instantiate) fail(nameNode, "model", "no model loader is installed");
    std::vector<std::pair<std::string, GameObject*>> made;
    std::string error;
    if (!instantiate(go, nameNode.Scalar(), made, error)) fail(nameNode, "model", error);
    // The nodes exist by now, so the limit is checked after the fact; on failure they go with the
    // root they hang below.
    objectCount_ += made.size();
    if (objectCount_ > kMaxObjects) fail(nameNode, "model", "more than " + std::to_string(kMaxObjects) + " objects in one file");
    for (const auto& [rel, node] : made) {
      claimPath(path + "/" + rel, *node, nameNode);
      modelNodes_.insert(node);
    }
  }

  void buildChildren(GameObject& go, const YAML::Node& list, const std::string& path) {
    if (list.IsNull()) return;
    if (!list.IsSequence()) fail(list, "children", "'children' is a list of objects");
    for (const auto& child : list) buildObject(child, &go.transform(), path);
  }

  // Shared by plain objects, prefab instances and overrides. A key that is absent changes nothing,
  // so an instance or override keeps the prefab's value for it.
  void applyObjectKeys(GameObject& go, Entries& e) {
    if (e.count("tag")) {
      const YAML::Node& n = e["tag"].second;
      if (!n.IsScalar() || n.Scalar().empty()) fail(n, "tag", "a tag is a non-empty text");
      go.setTag(n.Scalar());
    }
    if (e.count("layer")) {
      const YAML::Node& n = e["layer"].second;
      long long layer = 0;
      if (!n.IsScalar() || !data::parseInt64(n.Scalar(), layer) || layer < 0 || layer > 31) {
        fail(n, "layer", "a layer is a number 0..31");
      }
      go.setLayer(static_cast<int>(layer));
    }
    if (e.count("active")) {
      bool active = true;
      readField(fieldTypeOf<bool>(), e["active"].second, &active, "active", *this);
      go.setActive(active);
    }
    if (e.count("transform")) {
      const YAML::Node& n = e["transform"].second;
      Entries t = entries(n, {"position", "rotation", "scale"}, "a transform");
      Transform& tr = go.transform();
      Vec3 v{0.0f};
      if (t.count("position")) {
        readField(fieldTypeOf<Vec3>(), t["position"].second, &v, "transform.position", *this);
        tr.setLocalPosition(v);
      }
      if (t.count("rotation")) {
        readField(fieldTypeOf<Vec3>(), t["rotation"].second, &v, "transform.rotation", *this);
        tr.setLocalEulerAngles(v);
      }
      if (t.count("scale")) {
        readField(fieldTypeOf<Vec3>(), t["scale"].second, &v, "transform.scale", *this);
        tr.setLocalScale(v);
      }
    }
  }

  const TypeInfo& componentType(const YAML::Node& n) {
    if (!n.IsScalar()) fail(n, {}, "a component type is a name");
    const TypeInfo* info = registry().find(n.Scalar());
    // A registered type without addTo cannot be put on an object from a file, so it is refused
    // like an unknown name.
    if (!info || !info->addTo) fail(n, {}, "unknown component type '" + n.Scalar() + "'");
    return *info;
  }

  void addComponents(GameObject& go, const YAML::Node& list) {
    if (list.IsNull()) return;
    if (!list.IsSequence()) fail(list, "components", "'components' is a list");
    for (const auto& node : list) {
      Entries e = entries(node, {"type", "enabled", "fields"}, "a component");
      if (!e.count("type")) fail(node, {}, "a component needs a type");
      const TypeInfo& info = componentType(e["type"].second);
      Component* c = info.addTo(go);
      placed_.push_back(Placed{c, scope_->file->display, markOf(e["type"].second), objectPath_});
      applyComponentKeys(*c, info, e);
    }
  }

  void applyComponentKeys(Component& c, const TypeInfo& info, Entries& e) {
    if (e.count("enabled")) {
      auto* b = dynamic_cast<Behaviour*>(&c);
      if (!b) fail(e["enabled"].first, info.name + ".enabled", info.name + " has no enabled switch");
      bool on = true;
      readField(fieldTypeOf<bool>(), e["enabled"].second, &on, info.name + ".enabled", *this);
      b->setEnabled(on);
    }
    if (!e.count("fields")) return;
    const YAML::Node& fields = e["fields"].second;
    if (fields.IsNull()) return;
    if (!fields.IsMap()) fail(fields, info.name, "'fields' is a map of field names to values");
    for (const auto& kv : fields) {
      const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
      const std::string fieldName = info.name + "." + key;
      auto [owner, f] = findField(info, key);
      if (!f) fail(kv.first, fieldName, info.name + " has no field '" + key + "'");
      // The field's address is counted from the type that owns it, so for a base's field the
      // component is first turned into that base by owner->self.
      void* address = f->address(owner->self(&c));
      // Also catches the same field set by two overrides in one file. A second write could resize
      // an array whose elements already wait in pending by address. What the prefab's own file set
      // is in the inner scope, so an instance may still override it.
      if (!scope_->assigned.insert(address).second) fail(kv.first, fieldName, "the field is set twice");
      data::readField(f->type, kv.second, address, fieldName, *this);
    }
  }

  // --- prefab instances ---------------------------------------------------------------------

  std::shared_ptr<const ParsedFile> prefabDoc(const YAML::Node& nameNode, const std::string& field) {
    if (!nameNode.IsScalar() || !isSafeSceneName(nameNode.Scalar())) {
      fail(nameNode, field, "a prefab name is a path below scenes/prefabs without '.yaml'");
    }
    const std::string path = "prefabs/" + nameNode.Scalar() + ".yaml";
    std::shared_ptr<const ParsedFile> doc = loader_.parsed(path);
    if (!doc) fail(nameNode, field, "no prefab '" + nameNode.Scalar() + "' (" + loader_.files_->displayName(path) + ")");
    docs_.push_back(doc);
    return doc;
  }

  GameObject& templateFor(const std::string& name, const YAML::Node& at, const std::string& field) {
    // A template found here may still be under construction, when a prefab names itself. An entry
    // whose object has been destroyed counts as missing and is built anew.
    if (auto it = loader_.templates_.find(name); it != loader_.templates_.end() && it->second) return *it->second.get();
    if (!isSafeSceneName(name)) fail(at, field, "a template is a prefab name below scenes/prefabs without '.yaml'");
    const std::string path = "prefabs/" + name + ".yaml";
    std::shared_ptr<const ParsedFile> doc = loader_.parsed(path);
    if (!doc) fail(at, field, "no prefab '" + name + "' (" + loader_.files_->displayName(path) + ")");
    // A build of its own, so that scope, object count and created roots do not mix. If it fails,
    // it discards its own objects and the LoadFailure goes on through this build too. If this
    // build fails later, the finished template stays in the loader.
    SceneBuild inner(loader_, true);
    return inner.buildTemplate(name, doc);
  }

  GameObject& buildInstance(const YAML::Node& node, Transform* parent, const std::string& parentPath) {
    Entries e = entries(node, {"prefab", "name", "tag", "layer", "active", "transform", "overrides", "components", "children", "optional"},
                        "a prefab instance");
    bool optional = false;
    if (e.count("optional")) readField(fieldTypeOf<bool>(), e["optional"].second, &optional, "optional", *this);
    // A check of the files (inert) stays strict: a broken optional prefab is still an error there.
    if (!optional || inert_) return buildInstanceOf(e, parent, parentPath);

    // Everything the instance may have added to the scene's bookkeeping, to take back if it fails.
    Scope* outerScope = scope_;
    const Undo undo{*scope_, modelNodes_, prefabStack_.size(), objectPath_, parent ? parent->children().size() : 0,
                    createdRoots_.size(), placed_.size()};
    try {
      return buildInstanceOf(e, parent, parentPath);
    } catch (const LoadFailure& failure) {
      // A failure deep inside the instance unwinds with scope_ pointing at an inner scope.
      scope_ = outerScope;
      return leaveOut(e, failure.error, undo, parent, parentPath);
    }
  }

  /// The build's state before an optional instance, to go back to if the instance fails.
  struct Undo {
    Scope scope;
    std::set<const GameObject*> modelNodes;
    std::size_t prefabStack = 0;
    std::string objectPath;
    std::size_t childrenBefore = 0;  // of the instance's parent
    std::size_t rootsBefore = 0;     // roots created so far
    std::size_t placedBefore = 0;    // components built so far
  };

  /// An optional instance that failed to build: what it built goes, an empty inactive object of
  /// its name stands in its place (so the scene's paths to it still resolve), references into it
  /// stay empty, and the one error line says why.
  GameObject& leaveOut(Entries& e, const SceneError& error, const Undo& undo, Transform* parent, const std::string& parentPath) {
    std::vector<GameObject*> built;
    if (parent) {
      for (std::size_t i = undo.childrenBefore; i < parent->children().size(); ++i) built.push_back(&parent->children()[i]->gameObject());
    } else {
      for (std::size_t i = undo.rootsBefore; i < createdRoots_.size(); ++i) {
        if (GameObject* go = createdRoots_[i].get()) built.push_back(go);
      }
      createdRoots_.resize(undo.rootsBefore);
    }
    for (GameObject* go : built) {
      go->transform().setParent(nullptr, false);  // out of the hierarchy at once: the stand-in takes its path
      world_.destroy(*go);
    }
    scope_->paths = undo.scope.paths;
    scope_->pending = undo.scope.pending;
    scope_->assigned = undo.scope.assigned;
    scope_->leftOut = undo.scope.leftOut;
    modelNodes_ = undo.modelNodes;
    placed_.resize(undo.placedBefore);
    prefabStack_.resize(undo.prefabStack);
    objectPath_ = undo.objectPath;

    const YAML::Node& prefabNode = e["prefab"].second;
    std::string name;
    if (e.count("name")) {
      name = readName(e["name"].second);
    } else {
      name = prefabNode.IsScalar() ? prefabNode.Scalar() : std::string("prefab");
      name = name.substr(name.find_last_of('/') + 1);
    }
    const std::string path = parentPath + "/" + name;
    GameObject& standIn = createObject(name, parent);
    standIn.setActive(false);
    claimPath(path, standIn, e.count("name") ? e["name"].second : prefabNode);
    auto* marker = standIn.addComponent<LeftOutPrefab>();
    marker->prefab = prefabNode.IsScalar() ? prefabNode.Scalar() : std::string();
    marker->error = error.text();
    scope_->leftOut.push_back(path);
    Log::error(error.text() + "; " + path + " is left out of the scene");
    return standIn;
  }

  GameObject& buildInstanceOf(Entries& e, Transform* parent, const std::string& parentPath) {
    const YAML::Node& prefabNode = e["prefab"].second;
    std::shared_ptr<const ParsedFile> doc = prefabDoc(prefabNode, "prefab");
    const std::string prefabName = prefabNode.Scalar();
    if (std::find(prefabStack_.begin(), prefabStack_.end(), prefabName) != prefabStack_.end()) {
      fail(prefabNode, "prefab", "prefab '" + prefabName + "' contains itself");
    }

    // The prefab's own objects, with its references resolved among them.
    Scope inner;
    inner.file = doc.get();
    Scope* outer = scope_;
    const std::string outerPath = objectPath_;
    scope_ = &inner;
    objectPath_.clear();
    prefabStack_.push_back(prefabName);
    Entries pe = entries(doc->root, {"object"}, "a prefab file (object: ...)");
    if (!pe.count("object")) fail(doc->root, {}, "a prefab file holds one object under 'object:'");
    GameObject& root = buildObject(pe["object"].second, parent, {});
    resolve(inner);
    prefabStack_.pop_back();
    scope_ = outer;
    objectPath_ = outerPath;

    const std::string innerRoot = "/" + root.name();
    if (e.count("name")) root.setName(readName(e["name"].second));
    const std::string path = parentPath + "/" + root.name();
    const YAML::Node& at = e.count("name") ? e["name"].second : prefabNode;
    if (scope_->paths.count(path)) fail(at, {}, "duplicate path " + path + " (two objects of that name under one parent)");
    for (const auto& [p, go] : inner.paths) claimPath(path + p.substr(innerRoot.size()), *go, at);

    objectPath_ = path;
    applyObjectKeys(root, e);
    if (e.count("overrides")) applyOverrides(e["overrides"].second, inner, innerRoot, path);
    objectPath_ = path;
    if (e.count("components")) addComponents(root, e["components"].second);
    if (e.count("children")) buildChildren(root, e["children"].second, path);
    objectPath_ = outerPath;
    return root;
  }

  void applyOverrides(const YAML::Node& list, const Scope& inner, const std::string& innerRoot, const std::string& path) {
    if (list.IsNull()) return;
    if (!list.IsSequence()) fail(list, "overrides", "'overrides' is a list");
    for (const auto& node : list) {
      Entries e = entries(node, {"path", "tag", "layer", "active", "transform", "components"}, "an override");
      std::string rel;
      if (e.count("path") && !e["path"].second.IsNull()) {
        const YAML::Node& p = e["path"].second;
        if (!p.IsScalar() || (!p.Scalar().empty() && p.Scalar().front() == '/')) {
          fail(p, "path", "an override path is relative to the instance root (\"Hook/Tip\", \"\" for the root)");
        }
        rel = p.Scalar();
      }
      auto it = inner.paths.find(rel.empty() ? innerRoot : innerRoot + "/" + rel);
      if (it == inner.paths.end()) {
        fail(e.count("path") ? e["path"].second : YAML::Node(node), "path", "the instance has no object at '" + rel + "'");
      }
      GameObject& go = *it->second;
      objectPath_ = rel.empty() ? path : path + "/" + rel;
      applyObjectKeys(go, e);
      if (!e.count("components")) continue;
      const YAML::Node& comps = e["components"].second;
      if (comps.IsNull()) continue;
      if (!comps.IsSequence()) fail(comps, "components", "'components' is a list");
      for (const auto& cn : comps) {
        Entries ce = entries(cn, {"type", "index", "enabled", "fields"}, "a component override");
        if (!ce.count("type")) fail(cn, {}, "a component override needs a type");
        const TypeInfo& info = componentType(ce["type"].second);
        long long index = 0;
        if (ce.count("index")) {
          const YAML::Node& n = ce["index"].second;
          if (!n.IsScalar() || !data::parseInt64(n.Scalar(), index) || index < 0) fail(n, "index", "an index is a number from 0");
        }
        Component* target = nullptr;
        long long seen = 0;
        for (const auto& c : go.components()) {
          if (c->typeInfo() == &info && seen++ == index) {
            target = c.get();
            break;
          }
        }
        if (!target) {
          fail(ce["type"].second, {}, "no " + info.name + (index ? " number " + std::to_string(index) : std::string()) +
                                          " on " + objectPath_ + " to override");
        }
        // A required reference left empty is the business of the last file that set the
        // component's fields: the override's.
        for (Placed& p : placed_) {
          if (p.component == target) p = Placed{target, scope_->file->display, markOf(ce["type"].second), objectPath_};
        }
        applyComponentKeys(*target, info, ce);
      }
    }
  }

  // --- references ---------------------------------------------------------------------------

  void resolve(Scope& scope) {
    Scope* outer = scope_;
    scope_ = &scope;
    for (const PendingRef& p : scope.pending) {
      // What points into a left-out instance stays empty (its stand-in itself is an object to
      // point at, with no components); the instance's one error line has been logged.
      const bool leftOut = insideLeftOut(scope, p.path);
      auto it = scope.paths.find(p.path);
      if (it == scope.paths.end()) {
        if (leftOut) {
          intoLeftOut_.insert(p.ref);
          continue;
        }
        failAt(p.mark, p.objectPath, p.field, "no object at path " + p.path);
      }
      GameObject& target = *it->second;
      switch (p.type->kind) {
        case FieldKind::ObjectRef: p.ref->reset(&target); break;
        case FieldKind::TransformRef: p.ref->reset(&target.transform()); break;
        case FieldKind::ComponentRef: {
          const TypeInfo* want = nullptr;
          if (!p.typeName.empty()) {
            want = registry().find(p.typeName);
            if (!want) failAt(p.mark, p.objectPath, p.field, "unknown component type '" + p.typeName + "'");
          }
          Component* found = nullptr;
          bool typeSeen = false;
          for (const auto& c : target.components()) {
            if (want && !registry().derivesFrom(c->typeInfo(), want)) continue;
            typeSeen = true;
            if (p.type->accepts && p.type->accepts(c.get())) {
              found = c.get();
              break;
            }
          }
          if (!found && leftOut) {
            intoLeftOut_.insert(p.ref);
            break;
          }
          if (!found) {
            std::string why = want ? (typeSeen ? "a " + want->name + " does not fit this field"
                                               : "no " + want->name + " on " + p.path)
                                   : "no component on " + p.path + " fits this field";
            failAt(p.mark, p.objectPath, p.field, why);
          }
          p.ref->reset(found);
          break;
        }
        default: break;
      }
    }
    scope.pending.clear();
    scope_ = outer;
  }

  static bool insideLeftOut(const Scope& scope, const std::string& path) {
    for (const std::string& out : scope.leftOut) {
      if (path == out || (path.size() > out.size() && path.compare(0, out.size(), out) == 0 && path[out.size()] == '/')) return true;
    }
    return false;
  }

  /// Every reference of the components built keeps its field's marks (set where required,
  /// leading to the component it must carry): one error naming the file, line and field of the
  /// first that does not. A reference into an optional instance that was left out stays empty,
  /// as its one error line has said why.
  void checkRequired() {
    for (const Placed& p : placed_) {
      const Component& c = *p.component;
      for (const ReferenceProblem& problem : referenceProblems(c)) {
        if (intoLeftOut_.count(problem.ref)) continue;
        const TypeInfo* info = c.typeInfo() ? c.typeInfo() : registry().find(std::type_index(typeid(c)));
        throw LoadFailure{errorAt(p.file, p.mark, p.objectPath, info->name + "." + problem.field, problem.what)};
      }
    }
  }

  /// A component built here and the place in a file that last set its fields.
  struct Placed {
    Component* component = nullptr;
    std::string file;
    YAML::Mark mark;
    std::string objectPath;
  };
  std::vector<Placed> placed_;
  std::set<const RefBase*> intoLeftOut_;

  SceneFileLoader& loader_;
  int depth_ = 0;
  std::size_t objectCount_ = 0;
  World& world_;
  bool inert_ = false;
  Scope* scope_ = nullptr;
  std::string objectPath_;
  std::string templateName_;
  std::vector<std::string> prefabStack_;
  std::vector<Ref<GameObject>> createdRoots_;
  std::vector<std::shared_ptr<const ParsedFile>> docs_;
  std::set<const GameObject*> modelNodes_;  // nodes of models built here that no child has added to yet
};

namespace data {

void buildFile(SceneFileLoader& loader, const std::shared_ptr<const ParsedFile>& doc, bool inert, bool prefab) {
  SceneBuild build(loader, inert);
  try {
    build.buildFile(doc, prefab);
  } catch (...) {
    // discard runs before the exception goes on, so the caller gets the failure with the world
    // already rid of this build's objects.
    build.discard();
    throw;
  }
}

GameObject& buildTemplate(SceneFileLoader& loader, const std::string& name, const std::shared_ptr<const ParsedFile>& doc) {
  // No try here: SceneBuild::buildTemplate discards on its own, as it must also take back the
  // loader's entry.
  SceneBuild build(loader, true);
  return build.buildTemplate(name, doc);
}

}  // namespace data
}  // namespace engine
