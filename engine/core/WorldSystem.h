#pragma once

namespace eng {

class World;
class Entity;

// Engine-wide service attached to a World (physics, tweens, animation, particles...).
// Created on first use through World::system<T>(); hooks run in ascending order().
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual int order() const { return 0; }
    // Once per physics step, after every component's FixedUpdate.
    virtual void fixedStep(float dt) { (void)dt; }
    // Once per frame after Update, routines and delayed calls (tweens, animation, particles).
    virtual void afterUpdate(float dt) { (void)dt; }
    // Once per frame after LateUpdate.
    virtual void afterLateUpdate(float dt) { (void)dt; }
    // An entity is about to be freed (its components' OnDestroy already ran).
    virtual void entityDestroyed(Entity& entity) { (void)entity; }
    // All non-persistent entities of the old scene are gone; the new scene is not loaded yet.
    virtual void sceneUnloaded() {}

    World& world() const { return *world_; }

private:
    friend class World;
    World* world_ = nullptr;
};

}  // namespace eng
