// Trigger and contact bookkeeping.
//
// Bullet tells us when a contact manifold (the contact points of one pair of shapes) gets its
// first point and when it loses its last one, through two process-wide hooks. We keep:
//   - candidates: manifolds that started but have not yet been counted as a touch: a touch
//     begins only once a point is at or inside the surface, so shapes merely within Bullet's
//     contact margin (2 cm) do not count;
//   - pairs: for each pair of colliders, how many manifolds hold it (a compound body meets a
//     collider through one manifold per child shape).
// A pair that gains its first manifold enters; one whose last manifold ended is checked at the
// end of the step and exits only if nothing re-established it, so a body rebuilt mid-overlap
// (its shape changed) does not enter twice; a collider whose settings change is rebuilt the
// same way and keeps its pairs. Switching a collider off erases its pairs without events.
// This is cheaper than walking every manifold each step: resting piles cost nothing.

#include "engine/core/game_object.h"
#include "engine/physics/bullet_state.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

#include <algorithm>

namespace engine {

using namespace physics_detail;

namespace {

void onManifoldStarted(btPersistentManifold* const& m) {
  const Owner* a = ownerOf(m->getBody0());
  const Owner* b = ownerOf(m->getBody1());
  if (a && b && a->sys && a->sys == b->sys) a->sys->manifoldStarted(m);
}

void onManifoldEnded(btPersistentManifold* const& m) {
  const Owner* a = ownerOf(m->getBody0());
  const Owner* b = ownerOf(m->getBody1());
  if (a && b && a->sys && a->sys == b->sys) a->sys->manifoldEnded(m);
}

}  // namespace

void installContactCallbacks() {
  gContactStartedCallback = &onManifoldStarted;
  gContactEndedCallback = &onManifoldEnded;
}

void PhysicsSystem::Impl::manifoldStarted(const btPersistentManifold* m) {
  if (std::find(candidates.begin(), candidates.end(), m) == candidates.end()) candidates.push_back(m);
}

void PhysicsSystem::Impl::manifoldEnded(const btPersistentManifold* m) {
  if (auto it = std::find(candidates.begin(), candidates.end(), m); it != candidates.end()) {
    *it = candidates.back();
    candidates.pop_back();
  }
  auto it = activeManifolds.find(m);
  if (it == activeManifolds.end()) return;
  const PairKey key = it->second;
  activeManifolds.erase(it);
  if (auto p = pairs.find(key); p != pairs.end() && --p->second.manifolds == 0) emptied.push_back(key);
}

PhysicsSystem::Impl::ColliderState* PhysicsSystem::Impl::colliderAt(const btCollisionObject* obj, int childIndex) const {
  const Owner* o = ownerOf(obj);
  if (!o) return nullptr;
  if (o->kind == Owner::Kind::Collider) return const_cast<ColliderState*>(static_cast<const ColliderState*>(o));
  const auto* b = static_cast<const BodyState*>(o);
  if (b->members.empty()) return nullptr;
  if (!b->compound) return b->members[0];
  if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= b->members.size()) return nullptr;
  return b->members[static_cast<std::size_t>(childIndex)];
}

bool PhysicsSystem::Impl::movable(const ColliderState& s) const { return s.attached != nullptr || s.character != nullptr; }

void PhysicsSystem::Impl::forgetPairs(ColliderState& s) {
  std::erase_if(activeManifolds, [&](const auto& kv) { return kv.second.a == &s || kv.second.b == &s; });
  std::erase_if(pairs, [&](const auto& kv) { return kv.first.a == &s || kv.first.b == &s; });
  std::erase_if(emptied, [&](const PairKey& k) { return k.a == &s || k.b == &s; });
}

void PhysicsSystem::Impl::processContacts() {
  for (std::size_t i = 0; i < candidates.size();) {
    const btPersistentManifold* m = candidates[i];
    const btManifoldPoint* touch = nullptr;
    for (int p = 0; p < m->getNumContacts(); ++p) {
      if (m->getContactPoint(p).getDistance() <= 0.0f) {
        touch = &m->getContactPoint(p);
        break;
      }
    }
    if (!touch) {
      ++i;
      continue;
    }
    ColliderState* a = colliderAt(m->getBody0(), touch->m_index0);
    ColliderState* b = colliderAt(m->getBody1(), touch->m_index1);
    bool allowed = a && b && a != b && !(a->attached && a->attached == b->attached);
    PairKind kind = PairKind::Collision;
    if (allowed) {
      if (a->trigger || b->trigger) {
        kind = PairKind::Trigger;
        allowed = movable(*a) || movable(*b);
      } else {
        auto dynamic = [](const ColliderState* s) { return s->member && !s->member->body->isKinematic_; };
        allowed = dynamic(a) || dynamic(b);
      }
    }
    if (!allowed) {
      ++i;  // may qualify later (a collider re-parented under a body)
      continue;
    }
    if (a->sequence > b->sequence) std::swap(a, b);
    const PairKey key{a, b};
    activeManifolds[m] = key;
    candidates[i] = candidates.back();
    candidates.pop_back();
    auto [it, inserted] = pairs.try_emplace(key, PairInfo{0, kind});
    if (!inserted && it->second.kind != kind) {
      // A collider's trigger flag changed while the two overlapped: one kind of meeting ends
      // and the other begins.
      if (it->second.kind == PairKind::Trigger) {
        events.push_back(Event{PairKind::Trigger, false, Ref<Collider>(a->collider), Ref<Collider>(b->collider), a->sequence, b->sequence});
      }
      it->second = PairInfo{0, kind};
      inserted = true;
    }
    ++it->second.manifolds;
    if (inserted) events.push_back(Event{kind, true, Ref<Collider>(a->collider), Ref<Collider>(b->collider), a->sequence, b->sequence});
  }
  for (const PairKey& key : emptied) {
    auto it = pairs.find(key);
    if (it == pairs.end() || it->second.manifolds > 0) continue;
    if (it->second.kind == PairKind::Trigger) {
      events.push_back(Event{PairKind::Trigger, false, Ref<Collider>(key.a->collider), Ref<Collider>(key.b->collider),
                             key.a->sequence, key.b->sequence});
    }
    pairs.erase(it);
  }
  emptied.clear();
}

namespace {

bool live(const Collider* c) {
  if (!c || !c->alive()) return false;
  return c->simulated() && !c->gameObject().destroyRequested() && c->gameObject().activeInHierarchy();
}

}  // namespace

void PhysicsSystem::Impl::dispatchEvents() {
  if (events.empty()) return;
  std::vector<Event> batch = std::move(events);
  events.clear();
  std::stable_sort(batch.begin(), batch.end(), [](const Event& x, const Event& y) {
    return x.seqA != y.seqA ? x.seqA < y.seqA : x.seqB < y.seqB;
  });
  auto stillLive = [](const Ref<Collider>& r, std::uint64_t seq) {
    const Collider* c = r.get();
    if (!live(c)) return false;
    return c->state_.get()->sequence == seq;  // switched off and on again is a new collider
  };
  auto deliver = [&](const Event& e, const Ref<Collider>& self, std::uint64_t selfSeq, const Ref<Collider>& other,
                     std::uint64_t otherSeq) {
    if (!stillLive(self, selfSeq) || !stillLive(other, otherSeq)) return;
    std::vector<GameObject*> targets{&self->gameObject()};
    if (RigidBody* body = self->attachedRigidbody(); body && &body->gameObject() != targets[0]) {
      targets.push_back(&body->gameObject());
    }
    std::vector<Ref<Behaviour>> recipients;
    for (GameObject* go : targets) {
      for (const auto& c : go->components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) recipients.emplace_back(b);
      }
    }
    for (const Ref<Behaviour>& r : recipients) {
      Behaviour* b = r.get();
      if (!b || !b->isActiveAndEnabled() || b->destroyRequested() || b->gameObject().destroyRequested()) continue;
      if (!stillLive(self, selfSeq) || !stillLive(other, otherSeq)) return;
      Collider& o = *other.get();
      if (e.kind == PairKind::Collision) b->onCollisionEnter(o);
      else if (e.enter) b->onTriggerEnter(o);
      else b->onTriggerExit(o);
    }
  };
  for (const Event& e : batch) {
    deliver(e, e.a, e.seqA, e.b, e.seqB);
    deliver(e, e.b, e.seqB, e.a, e.seqA);
  }
}

}  // namespace engine
