#pragma once
// Start-up hooks of the products and media run-time layer.
//
// Qt has no root-window constructor to wrap, so the main window reports its
// own birth: right after its native window exists (winId() created) and
// before it builds any page, ManagerApp calls notify_root_window_created(*this).
// That calls the registered attach routine; the routine's failures never
// reach the window.

#include <functional>

class QWidget;

namespace tessellor::perf {

using AttachRoutine = std::function<void(QWidget& window)>;

// The apply commands of a main window, around which the run-time layer takes
// its write markers. The program's main window implements them; the run-time
// layer attaches only to a window that has them.
class ApplyCommandWindow {
public:
    virtual void apply_product_pending_changes() = 0;
    virtual void apply_media_pending_changes() = 0;
    virtual void apply_pending_collection_changes() = 0;

protected:
    ~ApplyCommandWindow() = default;
};

// Makes _attach_runtime the routine the root-window hook calls. Called once
// at start, before install_safe_performance_runtime; never fails.
void install_performance_bindings();

// Installs the root-window hook; does nothing after its first call.
void install_safe_performance_runtime();

// Called by the main window once its native window exists. Runs the
// registered attach routine when the hook is installed; swallows its failures.
void notify_root_window_created(QWidget& window);

// Attaches the run-time features to a main window: nothing when the window is
// already attached (dynamic property "_tessellor_performance_runtime") or has
// none of the apply commands apply_product_pending_changes,
// apply_media_pending_changes and apply_pending_collection_changes (an
// ApplyCommandWindow, or a window with an invokable method of such a name);
// otherwise sets the flag and runs every registered feature installer with
// the window.
void _attach_runtime(QWidget& window);

// The run-time features (score caches, write markers, rerouted reloads, fast
// selection, redraw timing) register their installers here; _attach_runtime
// runs them in registration order.
void register_runtime_feature(AttachRoutine installer);

// For tests: forget the installed hook, the attach routine and the features.
void reset_performance_runtime_for_tests();

}  // namespace tessellor::perf
