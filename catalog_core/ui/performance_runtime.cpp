/*
 * Connects a newly created main window with the run-time features registered for it. Installers
 * collect in one mutex-guarded registry; when the window reports itself, the stored attach routine
 * is copied out and called, and it runs the installers on a window that has an apply command.
 * Binding and hook must both be set before the window reports itself, otherwise that report does
 * nothing.
 */
#include "catalog_core/ui/performance_runtime.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QMetaObject>
#include <QVariant>
#include <QWidget>

#include <mutex>
#include <vector>

namespace tessellor::perf {
namespace {

constexpr const char* ATTACHED_FLAG = "_tessellor_performance_runtime";
constexpr const char* APPLY_COMMANDS[] = {
    "apply_product_pending_changes",
    "apply_media_pending_changes",
    "apply_pending_collection_changes",
};

struct Registry {
    std::mutex lock;
    bool hook_installed = false;
    AttachRoutine attach;
    std::vector<AttachRoutine> features;
};

Registry& registry() {
    static Registry r;
    return r;
}

// The window's commands are those of an ApplyCommandWindow, or invokable
// methods of their names. A property set on a widget is no command.
bool has_apply_command(const QWidget& window) {
    if (dynamic_cast<const ApplyCommandWindow*>(&window)) return true;
    const QMetaObject* meta = window.metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        // name() leaves out the parameters, so a method of any signature matches, and
        // methodCount() includes inherited methods.
        const QByteArray name = meta->method(i).name();
        for (const char* command : APPLY_COMMANDS) {
            if (name == command) return true;
        }
    }
    return false;
}

}  // namespace

void install_performance_bindings() {
    std::lock_guard guard(registry().lock);
    registry().attach = _attach_runtime;
}

void install_safe_performance_runtime() {
    std::lock_guard guard(registry().lock);
    registry().hook_installed = true;
}

void notify_root_window_created(QWidget& window) {
    AttachRoutine attach;
    {
        std::lock_guard guard(registry().lock);
        if (!registry().hook_installed) return;
        // Copied so that the lock is free during the call: _attach_runtime takes the same
        // non-recursive mutex and would deadlock.
        attach = registry().attach;
    }
    if (!attach) return;
    try {
        attach(window);
    } catch (...) {
        // The window is constructed all the same.
    }
}

void _attach_runtime(QWidget& window) {
    if (window.property(ATTACHED_FLAG).toBool()) return;
    if (!has_apply_command(window)) return;
    // Set before the installers run, so a nested call for the same window returns at once.
    window.setProperty(ATTACHED_FLAG, true);
    std::vector<AttachRoutine> features;
    {
        std::lock_guard guard(registry().lock);
        // Working on a copy lets an installer register another feature; that one reaches only
        // windows attached later.
        features = registry().features;
    }
    for (const auto& install : features) install(window);
}

void register_runtime_feature(AttachRoutine installer) {
    std::lock_guard guard(registry().lock);
    registry().features.push_back(std::move(installer));
}

void reset_performance_runtime_for_tests() {
    std::lock_guard guard(registry().lock);
    registry().hook_installed = false;
    registry().attach = nullptr;
    registry().features.clear();
}

}  // namespace tessellor::perf
