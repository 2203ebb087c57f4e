#include "engine/physics/BulletPhysicsWorld.h"

#include <algorithm>
#include <tuple>

#include "engine/physics/BulletBody.h"
#include "engine/physics/BulletWorld.h"
#include "host/physics/Collider.h"
#include "host/scene/Behaviour.h"
#include "host/scene/GameObject.h"
#include "host/services/Log.h"

namespace {

bool EarlierFirst(const BulletBody* x, const BulletBody* y) {
    return x->creation() < y->creation();
}

}  // namespace

BulletPhysicsWorld::BulletPhysicsWorld() : bullet_(std::make_unique<BulletWorld>()) {}

BulletPhysicsWorld::~BulletPhysicsWorld() { Clear(); }

// ---- membership -------------------------------------------------------------------------

BulletBody* BulletPhysicsWorld::BodyOf(const Collider& c) const {
    const std::uint32_t slot = SlotOf(c);
    if (slot >= slots_.size() || !slots_[slot] || &slots_[slot]->collider() != &c) return nullptr;
    return slots_[slot].get();
}

void BulletPhysicsWorld::Register(Collider& c) {
    if (BodyOf(c)) return;
    std::uint32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    slots_[slot] = std::make_unique<BulletBody>(c);
    SetSlot(c, slot);
    Sync(*slots_[slot]);  // queries see it at once, where it stands now
}

void BulletPhysicsWorld::Unregister(Collider& c, bool notify) {
    BulletBody* body = BodyOf(c);
    if (!body) return;
    std::vector<Contact> ended;
    std::erase_if(contacts_, [&](const Contact& k) {
        if (k.a != &c && k.b != &c) return false;
        ended.push_back(k);
        return true;
    });
    const std::uint32_t slot = SlotOf(c);
    slots_[slot].reset();
    bodiesGone_ = true;  // neighbour lists may name it
    freeSlots_.push_back(slot);
    if (!notify) return;
    // Only the side that stays hears of it; the leaving collider is still whole here.
    for (const Contact& k : ended) {
        Collider& other = k.a == &c ? *k.b : *k.a;
        const bool told = k.a == &c ? k.enteredB : k.enteredA;
        if (told && BodyOf(other)) Tell(other, c, false);
    }
}

void BulletPhysicsWorld::Clear() {
    for (auto& body : slots_)
        if (body) Detach(body->collider());
    slots_.clear();
    freeSlots_.clear();
    contacts_.clear();
    touched_.clear();
    bodiesGone_ = false;
}

std::size_t BulletPhysicsWorld::colliderCount() const {
    return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(),
                                                  [](const auto& b) { return b && b->inWorld(); }));
}

// Takes the collider's current pose and shape; a collider that cannot take part leaves the
// Bullet world (its contacts end at the next contact pass) and is reported once.
void BulletPhysicsWorld::Sync(BulletBody& body) {
    BulletBody::SyncResult r = body.Sync();
    if (!r.problem.empty()) {
        if (body.reported != r.problem) {
            const Collider& c = body.collider();
            Log::Error(std::string(c.kindName()) + " on '" + c.gameObject().name +
                       "': " + r.problem + "; it takes no part in physics until that is fixed");
            body.reported = r.problem;
        }
        bullet_->Remove(body);
        return;
    }
    body.reported.clear();
    if (!body.inWorld()) {
        bullet_->Add(body);
        body.changedPass = pass_;
    } else if (r.changed) {
        bullet_->Moved(body);
        body.changedPass = pass_;
    }
}

// ---- the physics phase ------------------------------------------------------------------

void BulletPhysicsWorld::Step(float /*dt*/) {
    for (auto& body : slots_)
        if (body) Sync(*body);

    std::vector<Contact> now;
    FindContacts(now);

    // Both lists are sorted by key: walk them together.
    std::vector<Contact> merged;
    std::vector<Contact> ended;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> begun;
    merged.reserve(now.size());
    std::size_t i = 0, j = 0;
    auto key = [](const Contact& k) { return std::tie(k.keyA, k.keyB); };
    while (i < contacts_.size() || j < now.size()) {
        if (j == now.size() || (i < contacts_.size() && key(contacts_[i]) < key(now[j]))) {
            ended.push_back(contacts_[i++]);
        } else if (i == contacts_.size() || key(now[j]) < key(contacts_[i])) {
            begun.emplace_back(now[j].keyA, now[j].keyB);
            merged.push_back(now[j++]);
        } else {
            merged.push_back(contacts_[i++]);
            ++j;
        }
    }
    contacts_ = std::move(merged);

    // Exits before enters, so that a walker crossing from one zone into the next leaves the
    // first before it is in the second.
    for (const Contact& k : ended) SendExit(k);
    for (const auto& [a, b] : begun) SendEnter(a, b);
}

// Every trigger against the world, earliest trigger first; each pair once. Touch answers
// depend only on the two bodies' shapes and poses, so a pair neither of which changed since
// the last pass (and so was a candidate then too) is answered from that pass.
//
// A trigger that stood still keeps last pass's broadphase neighbours but for the bodies that
// changed since (their volumes in the tree may have), which are tested one by one, unless
// so many changed that the tree is quicker or a body left, whose place on the lists is void.
void BulletPhysicsWorld::FindContacts(std::vector<Contact>& out) {
    const auto settled = [&](const BulletBody* b) { return b->changedPass < pass_; };
    triggers_.clear();
    changed_.clear();
    for (auto& body : slots_) {
        if (!body || !body->inWorld()) continue;
        if (body->collider().isTrigger) triggers_.push_back(body.get());
        if (!settled(body.get())) changed_.push_back(body.get());
    }
    std::sort(triggers_.begin(), triggers_.end(), EarlierFirst);
    constexpr std::size_t kFewChanged = 64;
    const bool keepLists = !bodiesGone_ && changed_.size() <= kFewChanged;
    bodiesGone_ = false;
    touching_.clear();
    for (BulletBody* t : triggers_) {
        BulletWorld::Filter filter;
        filter.skipObject = &t->collider().gameObject();
        filter.skipMeshes = true;  // ground: a trigger resting on it is no news
        if (keepLists && settled(t) && t->nearPass + 1 == pass_) {
            std::erase_if(t->near,
                          [&](const BulletBody* o) { return !settled(o) || !o->inWorld(); });
            bullet_->NearbyAmong(*t, filter, changed_, t->near);
        } else {
            t->near.clear();
            bullet_->Nearby(*t, filter, t->near);
        }
        t->nearPass = pass_;
        for (BulletBody* o : t->near) {
            const std::pair<std::uint64_t, std::uint64_t> pair{t->creation(), o->creation()};
            const bool touch = settled(t) && settled(o)
                                   ? std::binary_search(touched_.begin(), touched_.end(), pair)
                                   : bullet_->Touches(*t, *o);
            if (!touch) continue;
            touching_.push_back(pair);
            BulletBody* first = EarlierFirst(t, o) ? t : o;
            BulletBody* second = first == t ? o : t;
            out.push_back(
                {&first->collider(), &second->collider(), first->creation(), second->creation()});
        }
    }
    std::sort(touching_.begin(), touching_.end());
    std::swap(touched_, touching_);
    ++pass_;
    auto key = [](const Contact& k) { return std::tie(k.keyA, k.keyB); };
    std::sort(out.begin(), out.end(),
              [&](const Contact& x, const Contact& y) { return key(x) < key(y); });
    out.erase(std::unique(out.begin(), out.end(),
                          [&](const Contact& x, const Contact& y) { return key(x) == key(y); }),
              out.end());
}

BulletPhysicsWorld::Contact* BulletPhysicsWorld::FindContact(std::uint64_t keyA,
                                                             std::uint64_t keyB) {
    auto it =
        std::lower_bound(contacts_.begin(), contacts_.end(), std::make_pair(keyA, keyB),
                         [](const Contact& k, const std::pair<std::uint64_t, std::uint64_t>& v) {
                             return std::tie(k.keyA, k.keyB) < std::tie(v.first, v.second);
                         });
    if (it == contacts_.end() || it->keyA != keyA || it->keyB != keyB) return nullptr;
    return &*it;
}

// A callback may end this contact (or any other) by switching an object off; the contact is
// looked up again after every call.
void BulletPhysicsWorld::SendEnter(std::uint64_t keyA, std::uint64_t keyB) {
    Contact* k = FindContact(keyA, keyB);
    if (!k) return;
    if (BodyOf(*k->a)) {
        k->enteredA = true;
        Collider& a = *k->a;
        Collider& b = *k->b;
        Tell(a, b, true);
    }
    k = FindContact(keyA, keyB);
    if (k && BodyOf(*k->b)) {
        k->enteredB = true;
        Collider& a = *k->a;
        Collider& b = *k->b;
        Tell(b, a, true);
    }
}

void BulletPhysicsWorld::SendExit(const Contact& k) {
    if (k.enteredA && BodyOf(*k.a)) Tell(*k.a, *k.b, false);
    if (k.enteredB && BodyOf(*k.b)) Tell(*k.b, *k.a, false);
}

// Every Behaviour of the receiver's object, in component order, while the object stays
// active (a handler may switch it off).
void BulletPhysicsWorld::Tell(Collider& receiver, Collider& other, bool enter) {
    GameObject& go = receiver.gameObject();
    if (!go.activeInHierarchy()) return;
    std::vector<Behaviour*> behaviours;
    for (const auto& c : go.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
    for (Behaviour* b : behaviours) {
        if (!go.activeInHierarchy()) return;
        if (enter)
            b->OnTriggerEnter(other);
        else
            b->OnTriggerExit(other);
    }
}

// ---- queries ----------------------------------------------------------------------------

std::vector<Collider*> BulletPhysicsWorld::QueryOverlapSphere(Vector3 centre, float radius,
                                                              std::uint32_t layerMask,
                                                              bool includeTriggers) {
    BulletWorld::Filter filter;
    filter.layerMask = layerMask;
    filter.includeTriggers = includeTriggers;
    scratch_.clear();
    bullet_->Overlap(centre, radius, filter, scratch_);
    std::sort(scratch_.begin(), scratch_.end(), EarlierFirst);
    std::vector<Collider*> out;
    out.reserve(scratch_.size());
    for (BulletBody* b : scratch_) out.push_back(&b->collider());
    return out;
}

std::optional<RaycastHit> BulletPhysicsWorld::QuerySphereCast(Vector3 origin, float radius,
                                                              Vector3 direction, float maxDistance,
                                                              std::uint32_t layerMask,
                                                              bool includeTriggers) {
    BulletWorld::Filter filter;
    filter.layerMask = layerMask;
    filter.includeTriggers = includeTriggers;
    const auto hit = bullet_->Cast(origin, origin + direction * maxDistance, radius, filter);
    if (!hit) return std::nullopt;
    RaycastHit out;
    out.distance = hit->fraction * maxDistance;
    out.normal = hit->normal;
    // The ball's centre at the touch, less its radius toward the surface: exact for a ball,
    // and Bullet's own hit point is in mesh-local space for triangle meshes.
    out.point = origin + direction * out.distance - out.normal * radius;
    out.collider = &hit->body->collider();
    return out;
}
