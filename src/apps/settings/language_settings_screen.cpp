/*
 * Lists the languages I18n supports as buttons and hands a press on one to I18n. The constructor
 * makes just an empty container; _refresh empties it and builds the rows anew, calling make_row
 * for each language. The click handler does not touch the list itself: the check mark moves when
 * _refresh next runs and compares the codes with the current language.
 */
#include "apps/settings/language_settings_screen.h"

#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/color_util.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/style_sheet.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/press_fx.h"
#include "ui/ui_text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using Theme = PhoneThemeUtil;

LanguageSettingsScreen::LanguageSettingsScreen(QWidget* parent)
    : SettingsScreen(QStringLiteral("LanguageSettingsScreen"), parent) {
    _rows = new QWidget(body());
    _rows->setObjectName(QStringLiteral("LanguageList"));
    auto* rows = new QVBoxLayout(_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    body_layout()->addWidget(_rows);
    body_layout()->addStretch(1);
    _refresh();
}

void LanguageSettingsScreen::_refresh() {
    set_header(tr_text(QStringLiteral("settings.language")),
               tr_text(QStringLiteral("settings.language_hint"), QStringLiteral("The interface translates instantly.")));
    // The pressed row may be among those freed: they go once its signal has returned.
    DeferredFree::free_children(_rows);
    I18n* i18n = Engine::i18n();
    // The header is set and the old rows are released before this check, so without I18n the
    // screen keeps its title above an empty list.
    if (!i18n) return;
    const QString current = i18n->get_current_language();
    for (const QString& code : i18n->get_supported_languages()) {
        QPushButton* row = make_row(code, current);
        _rows->layout()->addWidget(row);
        // The rows are new widgets after each refresh, so the text scale has to be applied to them
        // here again.
        UiTextScale::apply_to(row);
    }
}

// Builds one row as a child of _rows; the caller adds it to the layout. I18n is used here without
// a check, so call this only once _refresh has found it.
QPushButton* LanguageSettingsScreen::make_row(const QString& code, const QString& current) {
    I18n* i18n = Engine::i18n();
    auto* row = new QPushButton(_rows);
    row->setObjectName(QStringLiteral("Lang_") + code);
    row->setMinimumHeight(56);
    row->setCursor(Qt::PointingHandCursor);
    row->setFocusPolicy(Qt::NoFocus);
    ControlLook look;
    look.box({ControlLook::NORMAL, ControlLook::FOCUS}, Theme::flat(Theme::COLOR_BG_SURFACE, Theme::RADIUS_MD))
        .box({ControlLook::HOVER, ControlLook::PRESSED}, Theme::flat(Theme::COLOR_BG_ELEVATED, Theme::RADIUS_MD));
    StyleSheet::apply(row, look);
    PressFx::attach(row);

    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 6, 16, 6);
    line->setSpacing(12);
    const QString flag = i18n->get_language_flag(code);
    if (!flag.isEmpty()) {
        QLabel* flag_label = LabelUtil::make(row, QStringLiteral("Flag"), QString(), 24, Theme::COLOR_TEXT);
        flag_label->setText(flag);
        flag_label->setMinimumWidth(44);
        flag_label->setAlignment(Qt::AlignCenter);
        // Mouse events pass through the label to the button beneath, so a press on the flag counts
        // as a press on the row. The name and the check mark need the same.
        flag_label->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        line->addWidget(flag_label);
    }
    QLabel* name = LabelUtil::make(row, QStringLiteral("Name"), QString(), 17, Theme::COLOR_TEXT);
    name->setText(i18n->get_language_name(code));
    name->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The stretch of 1 gives the name the spare width, which pushes the pills and the check mark
    // to the right edge.
    line->addWidget(name, 1);
    if (i18n->is_language_new(code)) line->addWidget(Theme::make_pill(QStringLiteral("New"), true, row), 0, Qt::AlignVCenter);
    if (i18n->is_language_ui_only(code)) {
        line->addWidget(Theme::make_pill(QStringLiteral("UI only"), false, row), 0, Qt::AlignVCenter);
    }
    if (code == current) {
        QLabel* check = LabelUtil::make(row, QStringLiteral("Check"), QString(), 18, Theme::COLOR_ACCENT);
        check->setText(QStringLiteral("✓"));
        check->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        line->addWidget(check);
    }
    // The code is captured by value, because the parameter is a reference that may be gone by the
    // time of the press.
    connect(row, &QPushButton::clicked, this, [code] {
        if (I18n* i18n = Engine::i18n()) i18n->set_language(code);
    });
    return row;
}
