#pragma once
// Widget: the base of every UI component, the part the pointer routing and hit testing know
// about. A widget with raycastTarget set can be hit; the press goes to the nearest widget that
// handles the pointer on the hit object or up its parents (so a button's label passes the
// press to its button, and a plain image swallows it).
//
// UiEvent: what a widget raises (a click, a new value): the calls bound in scene data first,
// then the C++ listeners.
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Event.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/NotCopied.h"
#include "engine/scene/OperationBinding.h"
#include "engine/ui/Rect.h"

namespace engine {

// What a widget learns about the pointer.
struct PointerData {
    Vec2 position{0.0f};       // screen pixels
    Vec2 pressPosition{0.0f};  // where the press started
};

template <class... Args>
class UiEvent {
    template <class V>
    static OperationArg ToArg(V v) {
        if constexpr (std::is_same_v<V, bool>)
            return OperationArg(v);
        else
            return OperationArg(static_cast<double>(v));
    }

public:
    std::vector<OperationBinding>& bindings() { return bindings_; }
    const std::vector<OperationBinding>& bindings() const { return bindings_; }
    void AddBinding(OperationBinding binding) { bindings_.push_back(std::move(binding)); }

    using Token = typename Event<Args...>::Token;
    Token AddListener(typename Event<Args...>::Listener listener, const void* owner = nullptr) {
        return listeners_.Join(std::move(listener), owner);
    }
    void RemoveListener(Token token) { listeners_.Leave(token); }
    void RemoveListeners(const void* owner) { listeners_.LeaveAll(owner); }

    // Bound operations get the value when they take it (a toggle's bool, a slider's float),
    // else they are called without it.
    void Invoke(Args... args) {
        if (!bindings_.empty()) {
            const std::vector<OperationBinding> calls = bindings_;  // a call may edit the list
            if constexpr ((std::is_arithmetic_v<Args> && ...)) {
                const OperationArg values[] = {OperationArg{}, ToArg(args)...};
                const std::span<const OperationArg> passed(values + 1, sizeof...(Args));
                for (const OperationBinding& b : calls) b.Invoke(passed);
            } else {
                for (const OperationBinding& b : calls) b.Invoke();  // positions go to code only
            }
        }
        listeners_.Raise(args...);
    }

    void RemapRefs(const RefRemap& remap) {
        for (OperationBinding& b : bindings_) remap(b.target);
    }

private:
    std::vector<OperationBinding> bindings_;
    // A copy (instancing) keeps the bindings, which are scene data, but not the listeners,
    // which belong to whoever joined the original.
    NotCopied<Event<Args...>> listeners_;
};

// Scene data writes a widget event as its list of bindings: [{"target", "component",
// "operation"}, ...]. Listeners are code's, never data.
template <class... Args>
struct FieldCodec<UiEvent<Args...>> {
    static constexpr const char* KIND = "event";
    static std::string Read(const Json& j, UiEvent<Args...>& out, const FieldResolver& r) {
        std::vector<OperationBinding> bindings;
        if (std::string e = FieldCodec<std::vector<OperationBinding>>::Read(j, bindings, r);
            !e.empty())
            return e;
        out.bindings() = std::move(bindings);
        return {};
    }
    static Json Write(const UiEvent<Args...>& v) {
        return FieldCodec<std::vector<OperationBinding>>::Write(v.bindings());
    }
    static void Remap(UiEvent<Args...>& v, const RefRemap& remap) { v.RemapRefs(remap); }
};

class Widget : public Component {
public:
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    // The widget's rect in screen pixels (see RectTransform::screenRect).
    Rect screenRect() const;

    // Handlers (buttons, sliders, surfaces...) take presses; plain graphics only block them.
    virtual bool HandlesPointer() const { return false; }
    virtual void OnPointerDown(const PointerData& /*data*/) {}
    virtual void OnPointerDrag(const PointerData& /*data*/) {}
    virtual void OnPointerUp(const PointerData& /*data*/) {}
    // Down and up both on this widget.
    virtual void OnPointerClick(const PointerData& /*data*/) {}

    // A widget that follows the pointer while held (a slider, a joystick, a scroll view); a
    // press on one is never handed over to a scroll view around it.
    virtual bool UsesDrag() const { return false; }
    // A scroll view: a press on a widget inside it that moves further than DragThreshold()
    // screen pixels becomes this widget's drag, and the widget pressed first gets no click.
    virtual bool TakesDragsFromChildren() const { return false; }
    virtual float DragThreshold() const { return 0.0f; }
    // Children are drawn and hit only inside this widget's rect.
    virtual bool ClipsChildren() const { return false; }

    // The first live widget on `object` that clips its children, or none.
    static const Widget* ClipperOn(const GameObject& object);

protected:
    Widget() = default;
    Widget(const Widget&) = default;

private:
    bool raycastTarget_ = true;
};

// A widget the player operates: it can be made non-interactable, and then it still takes
// (and so swallows) presses but does nothing with them.
class Selectable : public Widget {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool HandlesPointer() const override { return true; }
    // Enabled, on an active object, and interactable.
    bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;

private:
    bool interactable_ = true;
};

}  // namespace engine
