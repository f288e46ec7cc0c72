/*
 * Builds the parts of an action row and the progress strip, and ties each to live state while
 * building it. Labels and the bar subscribe to an observable variable, so later changes reach the
 * screen by setting that variable. Commands go through guard_command before a button receives
 * them. The add_ functions append to a row passed in, in call order, and hand back through slots
 * or the return value what the window needs later.
 */
#include "desktop/shell/centre_widgets.h"

#include "catalog_core/base/constants.h"
#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/fitted_labels.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"
#include "desktop/shell/wrapping_row.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace tessellor {

// Passing the holder to the constructor installs the row as its layout, so the holder must not
// already have one.
QHBoxLayout* row_layout(QWidget* holder, int spacing) {
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QLabel* bound_label(QWidget* parent, TextVar& var, const char* colour, bool bold) {
    auto* label = text_label(parent, var.get(), colour, nullptr, 9, bold);
    var.subscribe(label, [label](const std::string& v) { label->setText(qs(v)); });
    return label;
}

QLabel* bound_elided_label(QWidget* parent, TextVar& var, const char* colour, bool bold) {
    auto* label = new ElidedLabel(parent);
    style_text(label, colour, nullptr, 9, bold);
    // Ignored leaves the text's length out of the width the label asks for, so a long note cannot
    // push the row wider.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    var.subscribe(label, [label](const std::string& v) { label->set_full_text(qs(v)); });
    return label;
}

// Hands back the same button, so the call can wrap the argument of add_widget.
QPushButton* fixed_width(QPushButton* button) {
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QPushButton* add_sync_commands(ManagerApp& app, QWidget* holder, WrappingRowLayout* row,
                               std::unique_ptr<TextVar>& last_sync, std::function<void()> sync, int note_stretch,
                               const char* note_name) {
    auto* button = make_button(holder, "⟳ Shopify ile Senkronize Et", guard_command(app, "Hata", std::move(sync)));
    row->add_widget(fixed_width(button));
    // The variable must exist before the label below subscribes to it. The label follows this very
    // object, so a later synchronisation time has to be set in it, not put in a new one.
    last_sync = std::make_unique<TextVar>(ui_text("sync.last", {{"time", ui_text("sync.never")}}));
    auto* note = bound_elided_label(holder, *last_sync, "#666666", false);
    if (note_name) note->setObjectName(note_name);
    row->add_widget(note, note_stretch);
    return button;
}

void add_pending_commands(ManagerApp& app, QWidget* holder, WrappingRowLayout* row, std::function<void()> apply,
                          std::function<void()> discard, QPointer<QPushButton>& apply_slot,
                          QPointer<QPushButton>& discard_slot) {
    auto* apply_button = make_button(holder, "DEĞİŞİKLİKLERİ SHOPIFY'A UYGULA",
                                     guard_command(app, "Hata", std::move(apply)), "Primary.TButton");
    apply_button->setEnabled(false);
    // The slot is a QPointer: it turns null by itself when the button is destroyed, so code that
    // enables the button later can test it first.
    apply_slot = apply_button;
    row->add_widget(fixed_width(apply_button));
    auto* discard_button =
        make_button(holder, "DEĞİŞİKLİKLERDEN VAZGEÇ", guard_command(app, "Hata", std::move(discard)), "Danger.TButton");
    discard_button->setEnabled(false);
    discard_slot = discard_button;
    row->add_widget(fixed_width(discard_button));
}

void add_shown_count(QWidget* holder, WrappingRowLayout* row, TextVar& count, int stretch) {
    auto* label = bound_elided_label(holder, count, TL_TEXT, true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->add_widget(label, stretch);
}

QWidget* build_progress_strip(ManagerApp& app, QWidget* parent, const char* bar_name) {
    auto* holder = new QWidget(parent);
    auto* row = row_layout(holder, 8);
    // Replaces the zero margins row_layout has just set, to keep 8 pixels free under the strip.
    row->setContentsMargins(0, 0, 0, 8);
    auto* bar = new QProgressBar(holder);
    bar->setObjectName(bar_name);
    bar->setRange(0, 100);
    bar->setTextVisible(false);
    // The cast drops the fraction, so 99.9 shows as 99 and the bar is full only from 100 on.
    app.activity_progress_var.subscribe(bar, [bar](double v) { bar->setValue(static_cast<int>(v)); });
    row->addWidget(bar, 1);
    auto* status = text_label(holder, app.activity_status_var.get(), TL_MUTED, nullptr, 8, false);
    // A fixed width keeps the bar from growing and shrinking as status texts change. It is set
    // before the subscription because the callback cuts each text to width().
    status->setFixedWidth(status->fontMetrics().averageCharWidth() * 38);
    app.activity_status_var.subscribe(status, [status](const std::string& v) {
        status->setText(status->fontMetrics().elidedText(qs(v), Qt::ElideRight, status->width()));
    });
    row->addWidget(status);
    return holder;
}

}  // namespace tessellor
