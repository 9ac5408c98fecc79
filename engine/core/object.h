#pragma once
// Identity of engine objects and weak references to them.
//
// Every GameObject and Component owns a life token. A Ref<T> holds a weak pointer to that token,
// so once the object is destroyed every Ref to it reads empty instead of dangling. A copy of an
// object (Instantiate) gets a token of its own.

#include <cstdint>
#include <memory>

namespace engine {

class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  Object(const Object&) : life_(std::make_shared<char>(0)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  /// True until the object is destroyed.
  bool alive() const { return life_ != nullptr; }
  std::weak_ptr<const void> lifeToken() const { return life_; }

 protected:
  /// Called by the world when the object is destroyed: every Ref to it reads empty from now on.
  void expire() { life_.reset(); }
  friend class World;

 private:
  std::shared_ptr<char> life_;
};

/// Type-erased part of Ref<T>, used by the scene loader and by Instantiate's reference remapping.
class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) { reset(o); }

  Object* object() const { return life_.expired() ? nullptr : object_; }
  void reset(const Object* o = nullptr) {
    object_ = const_cast<Object*>(o);
    life_ = o ? o->lifeToken() : std::weak_ptr<const void>();
  }
  explicit operator bool() const { return object() != nullptr; }

 private:
  Object* object_ = nullptr;
  std::weak_ptr<const void> life_;
};

/// A weak reference: empty once its object is destroyed.
template <class T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(T* o) : RefBase(o) {}  // NOLINT: implicit on purpose, like a pointer
  Ref(T& o) : RefBase(&o) {}  // NOLINT

  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }
};

}  // namespace engine
