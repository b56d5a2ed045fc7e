// The windowed program's barrier at every slot. Qt does not let an exception
// cross its signal dispatch, so each slot a window connects runs behind
// guarded(): an error that leaves it is shown in the program's error box (a
// refusal with its own message, a fault as an internal error) and the window
// goes on from where it was. Event handlers keep KorApplication::notify as
// the last resort.
#pragma once

#include <QObject>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace kor {

// Shows the exception being handled; call it only inside a catch block.
void showCurrentError();

// Runs `step` behind the barrier: false when it threw, after its error was
// shown.
bool runGuarded(const std::function<void()> &step);

// `slot` behind the barrier, taking what it takes of the signal's arguments.
template <class Slot> auto guarded(Slot slot)
{
    return [slot = std::move(slot)](auto &&...args) -> decltype(void(std::invoke(slot, args...))) {
        try {
            std::invoke(slot, args...);
        } catch (const std::exception &) {
            showCurrentError();
        }
    };
}

// A member function of `object` behind the barrier; any other slot as above.
template <class Object, class Slot> auto guarded(Object *object, Slot slot)
{
    if constexpr (std::is_member_function_pointer_v<Slot>)
        return guarded([object, slot](auto &&...args) -> decltype(void(std::invoke(slot, object, args...))) {
            std::invoke(slot, object, args...);
        });
    else
        return guarded(std::move(slot));
}

// QObject::connect with the slot behind the barrier: a member function of
// `receiver`, or a function object that lives as long as `receiver`.
template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection guardedConnect(Sender *sender, Signal signal, Receiver *receiver, Slot slot,
                                       Qt::ConnectionType type = Qt::AutoConnection)
{
    return QObject::connect(sender, signal, receiver, guarded(receiver, std::move(slot)), type);
}

} // namespace kor
