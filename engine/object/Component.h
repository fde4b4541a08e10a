// Behaviour attached to a SceneObject. The engine calls, in this order:
//   Awake      once, when the component is created on an active object
//              (or when its object first becomes active);
//   OnEnable   each time it becomes active and enabled;
//   Start      once, before its first Update (frame phase 3);
//   Update     every frame while active and enabled (phase 4);
//   LateUpdate every frame after the update-phase routines (phase 6);
//   OnDisable  each time it stops being active and enabled (its routines stop);
//   OnDestroy  once, at the end of the frame in which it was destroyed.
#pragma once

#include <string>

#include "engine/object/Handle.h"
#include "engine/routine/Routine.h"

namespace kivvo {

class SceneObject;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject* gameObject() const { return m_Object; }
    const std::string& name() const;

    bool enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // Active in the hierarchy, enabled and not being destroyed.
    bool isActiveAndEnabled() const { return m_Live; }

    // Starts a routine owned by this component; it stops when the component is
    // disabled or destroyed. Starting on an inactive component does nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle) { handle.Stop(); }
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class World;
    void RefreshLive();  // calls Awake / OnEnable / OnDisable as the state demands
    void CallStart();
    void CallDestroy();

    SceneObject* m_Object = nullptr;
    bool m_Enabled = true;
    bool m_Awoken = false;
    bool m_Started = false;
    bool m_Live = false;
    bool m_Destroyed = false;
    bool m_PendingDestroy = false;
};

}  // namespace kivvo
