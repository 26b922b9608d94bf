#pragma once

#include <QObject>

// State a helper keeps on a control it does not own: a child object of the control that
// carries one value of a type of the helper's own, found again by that type and freed with
// the control. Each helper attaches its own value type, so no helper reads another's state,
// and nothing is looked up by a name in a string.
template <typename T>
class AttachedState final : public QObject {
public:
    // The value attached to the object, or null when none is.
    static T* find(const QObject* owner) {
        if (!owner) return nullptr;
        for (QObject* child : owner->children()) {
            if (auto* attached = dynamic_cast<AttachedState*>(child)) return &attached->_value;
        }
        return nullptr;
    }

    // The value attached to the object, attached first (default-made) when none is.
    static T& on(QObject* owner) {
        if (T* found = find(owner)) return *found;
        return (new AttachedState(owner))->_value;
    }

private:
    explicit AttachedState(QObject* owner) : QObject(owner) {}

    T _value{};
};
