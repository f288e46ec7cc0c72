/*
 * Shows hover hints through one event filter on the whole application. Entering a push or tool
 * button starts a timer; when it runs out, the button's text is turned into a hint and a small
 * window opens below the button. Leaving the button, pressing the mouse or entering another button
 * takes the hint down or stops the timer. The wording comes from matching the button's Turkish
 * phrase against a rule table, with a general sentence when no rule fits.
 */
#include "desktop/shell/tooltips.h"

#include "catalog_core/i18n/ui_text.h"
#include "desktop/shell/foundation_bridge.h"
#include "desktop/shell/manager_app.h"
#include "desktop/shell/qt_text.h"
#include "desktop/shell/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTimer>

#include <algorithm>
#include <initializer_list>

namespace tessellor {

namespace {

// One needle found anywhere in the phrase is enough to choose the key.
struct HintRule {
    std::initializer_list<const char*> needles;
    const char* key;
};

// The first matching rule wins, so order is part of the table. A phrase holding both "onizle" and
// "uygula" gets tooltip.apply, because that rule stands first. Needles also match inside words, so
// a short one placed high can take phrases from the rules below it.
const HintRule HINT_RULES[] = {
    {{"shopify'a uygula", "uygula"}, "tooltip.apply"},
    {{"degisiklikleri onizle", "onizle", "preview"}, "tooltip.preview"},
    {{"excel'e aktar", "excel indir", "excel disari"}, "tooltip.excel_export"},
    {{"excel yukle", "excel'den", "excel ice"}, "tooltip.excel_import"},
    {{"senkron", "yenile"}, "tooltip.sync"},
    {{"degisikligi hazirla", "degisiklikleri hazirla", "hazirla"}, "tooltip.stage"},
    {{"vazgec", "iptal"}, "tooltip.cancel"},
    {{"koleksiyon ekle", "ekle"}, "tooltip.add"},
    {{"kaldir", "sil"}, "tooltip.remove"},
    {{"urun ac", "koleksiyonu ac", "gorseli ac", "ac"}, "tooltip.open"},
    {{"baglan", "baglantiyi kontrol"}, "tooltip.connection_check"},
    {{"destek", "support"}, "tooltip.support"},
    {{"faq"}, "tooltip.faq"},
    {{"tara", "scan"}, "tooltip.scan"},
    {{"filtre", "filter"}, "tooltip.filter"},
    {{"yardim"}, "tooltip.help"},
};

constexpr int HINT_DELAY_MS = 550;
constexpr int HINT_WRAP_PX = 330;

// One pending timer, one hint window, the button under the pointer.
class HintController : public QObject {
public:
    explicit HintController(QObject* parent) : QObject(parent) {
        timer_.setSingleShot(true);
        timer_.setInterval(HINT_DELAY_MS);
        connect(&timer_, &QTimer::timeout, this, [this] { show_hint(); });
    }

protected:
    // It sees the events of the application's other objects too, hence the casts. It returns false
    // so that every event still reaches its target.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Enter:
                // Push and tool buttons: check boxes and radio buttons get no hint.
                if (auto* button = qobject_cast<QAbstractButton*>(watched);
                    button && (qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button))) {
                    // hide() clears button_, so it must run before the new button is stored.
                    // Starting the timer again gives the new button the full delay.
                    hide();
                    button_ = button;
                    timer_.start();
                }
                break;
            case QEvent::Leave:
                if (watched == button_.data()) hide();
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                // The press counts wherever it lands, so a click also cancels a hint that is still
                // waiting.
                if (button_ || window_) hide();
                break;
            default:
                break;
        }
        return false;
    }

private:
    // Safe to call with nothing pending or shown. The window is deleted later rather than at once
    // because this runs inside event delivery.
    void hide() {
        timer_.stop();
        button_ = nullptr;
        if (window_) {
            window_->hide();
            window_->deleteLater();
        }
        window_ = nullptr;
    }

    void show_hint() {
        QAbstractButton* button = button_.data();
        // The button may have been destroyed or disabled during the delay.
        if (!button || !button->isEnabled()) return;
        const QString text = qs(_tooltip_text_for_button(button)).trimmed();
        if (text.isEmpty()) return;
        QLabel* hint = make_hint_window(text);
        const QPoint origin = button->mapToGlobal(QPoint(0, 0));
        // A third of the button's width, kept between 8 and 80 pixels: 90 wide gives 30, 12 wide
        // gives 8, and 300 wide gives 80.
        const int dx = std::clamp(button->width() / 3, 8, 80);
        int x = origin.x() + dx;
        // A button near the screen's right edge keeps its hint on the screen.
        if (const QScreen* screen = button->screen()) x = std::min(x, screen->availableGeometry().right() - hint->width());
        hint->move(x, origin.y() + button->height() + 7);
        hint->show();
        window_ = hint;
    }

    QTimer timer_;
    QPointer<QAbstractButton> button_;
    QPointer<QLabel> window_;
};

}  // namespace

// The window has no parent, so the caller has to dispose of it. The object name ties it to the
// selector in its style sheet.
QLabel* make_hint_window(const QString& text) {
    auto* hint = new QLabel;
    hint->setObjectName("tlHint");
    hint->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    hint->setAttribute(Qt::WA_DeleteOnClose);
    hint->setTextFormat(Qt::PlainText);
    hint->setText(text);
    hint->setStyleSheet(QStringLiteral("QLabel#tlHint { color: #FFFFFF; background: #202223; border: 1px solid #202223;"
                                       " padding: 6px 9px; %1 }")
                            .arg(tl_font_css(8)));
    // The style sheet's font takes effect on polishing, which would otherwise wait until the
    // window is shown; the text would then be measured in the wrong font.
    hint->ensurePolished();
    // A hint that fits in 330 pixels stays on one line; a longer one wraps there.
    const int chrome = 2 * (9 + 1);  // the padding and the border at each side
    if (hint->fontMetrics().horizontalAdvance(text) > HINT_WRAP_PX) {
        hint->setWordWrap(true);
        // The limit applies to the text, so the window is 330 + 20 = 350 pixels wide. The height
        // is then asked for at that width.
        const int width = HINT_WRAP_PX + chrome;
        hint->setFixedWidth(width);
        hint->resize(width, hint->heightForWidth(width));
    } else {
        hint->resize(hint->sizeHint());
    }
    return hint;
}

std::string tooltip_text_for_label(const std::string& raw_label, const std::string& source) {
    const std::string label = shell_bridge::normalize_excel_text(raw_label);
    if (label.empty()) return {};
    if (label == "?") return ui_text("tooltip.help");
    // The rules read the Turkish text: the button's own phrase or message key
    // when it is known, else the phrase the label translates back to.
    const std::string turkish = source_ui_text(source.empty() ? canonical_ui_text(label) : source);
    const std::string key = shell_bridge::normalize_label(turkish);
    for (const auto& rule : HINT_RULES) {
        for (const char* needle : rule.needles) {
            // Needles and phrase go through the same normalisation, so they compare alike. An
            // empty needle is skipped because find would report it in every phrase.
            const std::string n = shell_bridge::normalize_label(needle);
            if (!n.empty() && key.find(n) != std::string::npos) return ui_text(rule.key);
        }
    }
    // The general hint names the label as shown, not the Turkish phrase used for matching.
    return ui_text("tooltip.generic", {{"action", label}});
}

std::string _tooltip_text_for_button(const QAbstractButton* button) {
    if (!button) return {};
    const std::string label = text_of_button(button->text());
    // The text the button was made with, while it still shows it.
    std::string source = ss(button->property(BUTTON_SOURCE_PROPERTY).toString());
    // If the button has been relabelled, its stored source no longer translates to what it shows;
    // it is dropped and the hint follows the current label.
    if (!source.empty() && ui_text(source) != label) source.clear();
    // This property goes ahead of the source and is not compared with the label.
    const std::string hint_source = ss(button->property(BUTTON_HINT_PROPERTY).toString());
    return tooltip_text_for_label(label, hint_source.empty() ? source : hint_source);
}

void _install_global_button_tooltips_for_app(ManagerApp& app) {
    if (app._global_tooltips_installed) return;
    // A filter on qApp also covers buttons created later. The controller belongs to app and is
    // deleted with it, which removes the filter; the flag prevents a second controller and doubled
    // hints.
    qApp->installEventFilter(new HintController(&app));
    app._global_tooltips_installed = true;
}

}  // namespace tessellor
