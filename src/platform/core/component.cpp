/*
 * Passes a component's requests on to the world that holds its object, where enabled state,
 * routines and delayed calls are managed. The component hands over itself or its own routine
 * owner, which is how the world tells its work from that of others. Only starting a routine and
 * invoking by name are checked here first; both log a warning and do nothing when refused.
 */
#include "platform/core/component.h"

#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

Component::~Component() = default;

void Component::SetEnabled(bool e) { world().SetEnabledState(*this, e); }

RoutineHandle Component::StartRoutine(Routine r) {
    // The component's own enabled flag isn't tested, so a disabled component on an active object
    // can still start routines.
    if (destroyed_ || !object_->activeInHierarchy()) {
        Log::Warningf("Routine couldn't be started because \"{}\" is inactive", object_->name());
        return {};
    }
    return world().routines().Start(std::move(r), routines_);
}

void Component::StopRoutine(RoutineHandle h) { world().routines().Stop(h); }

void Component::StopAllRoutines() { world().routines().StopAll(routines_); }

bool Component::IsRoutineRunning(RoutineHandle h) const { return world().routines().IsRunning(h); }

void Component::Invoke(std::string_view method, float delay) {
    // The name is looked up now, not when the delay ends, so a wrong name warns at the call. A
    // component of an unregistered type has no operations to find.
    const MethodInfo* m = type_ ? type_->FindMethod(method) : nullptr;
    if (!m || m->param != MethodInfo::Param::kNone) {
        Log::Warningf("Trying to Invoke method {}.{} couldn't be called.", type_ ? type_->name : "?", method);
        return;
    }
    world().InvokeLater(*this, *m, delay);
}

void Component::CancelInvoke() { world().CancelInvokes(*this); }

bool Component::IsInvoking() const { return world().HasInvokes(*this); }

const TypeInfo* FindComponentType(const std::type_info& type) {
    return TypeRegistry::Get().Find(std::type_index(type));
}
