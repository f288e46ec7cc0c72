#pragma once
// A value that widgets follow: setting it calls every subscriber whose context
// object still exists. Window thread only, like the widgets bound to it.

#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tessellor {

template <class T>
class Observable {
public:
    using Callback = std::function<void(const T&)>;

    Observable() = default;
    explicit Observable(T initial) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return value_; }

    void set(T v) {
        value_ = std::move(v);
        notify();
    }

    // Calls fn with every later value while context lives; fn also runs once now.
    void subscribe(QObject* context, Callback fn) {
        fn(value_);
        subscribers_.push_back({QPointer<QObject>(context), std::move(fn)});
    }

private:
    struct Subscriber {
        QPointer<QObject> context;
        Callback fn;
    };

    void notify() {
        std::erase_if(subscribers_, [](const Subscriber& s) { return s.context.isNull(); });
        const auto current = subscribers_;  // a callback may subscribe further widgets
        for (const auto& s : current) {
            if (!s.context.isNull()) s.fn(value_);
        }
    }

    T value_{};
    std::vector<Subscriber> subscribers_;
};

using TextVar = Observable<std::string>;
using NumberVar = Observable<double>;
using BoolVar = Observable<bool>;

}  // namespace tessellor
