/*
 * Builds the settings views once and switches between them by showing one widget in a shared
 * column and hiding the rest. The list _views ties the View enum to the widgets by position, and
 * _view remembers the current entry. Main buttons, sub-screen signals and the shell's back all end
 * in show_view, which then has refresh_on_show bring the shown screen up to date. Texts of the
 * main view are filled separately by retext_main, at construction and again on a language change.
 */
#include "apps/settings/settings_app.h"

#include "apps/settings/cheats_settings_screen.h"
#include "apps/settings/data_settings_screen.h"
#include "apps/settings/dock_settings_screen.h"
#include "apps/settings/effects_settings_screen.h"
#include "apps/settings/game_settings_screen.h"
#include "apps/settings/language_settings_screen.h"
#include "apps/settings/messaging_settings_screen.h"
#include "apps/settings/personalization_settings_screen.h"
#include "apps/settings/save_load_screen.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/project_settings.h"
#include "platform/widgets/style_sheet.h"
#include "ui/app_safe_area_util.h"
#include "ui/external_links.h"
#include "ui/feedback_modal.h"
#include "ui/feedback_sender.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_icons_util.h"
#include "ui/ui_text_scale.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using Theme = PhoneThemeUtil;

namespace {

QString tr_text(const QString& key, const QString& fallback = {}) { return SettingsScreen::tr_text(key, fallback); }
}  // namespace

SettingsApp::SettingsApp(QWidget* parent) : AppScreen(parent) {
    setObjectName(QStringLiteral("settings_app"));
    StyleSheet::set_panel(this, StyleBox::of(Theme::COLOR_BG_DEEP));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, AppSafeAreaUtil::TOP_INSET, 0, AppSafeAreaUtil::BOTTOM_NAV_INSET);
    column->setSpacing(0);

    // Must run before _views is filled and before retext_main, since it creates _main and the
    // labels and buttons that both of them use.
    build_main();
    _save_load = new SaveLoadScreen(this);
    _personalization = new PersonalizationSettingsScreen(this);
    // The screens held only in locals are owned by this widget as their parent and are reached
    // later through _views, so they need no member.
    auto* dock = new DockSettingsScreen(this);
    auto* effects = new EffectsSettingsScreen(this);
    auto* messaging = new MessagingSettingsScreen(this);
    auto* game = new GameSettingsScreen(this);
    auto* cheats = new CheatsSettingsScreen(this);
    auto* data = new DataSettingsScreen(this);
    auto* language = new LanguageSettingsScreen(this);
    // In the order of View.
    _views = {_main, _save_load, _personalization, dock, effects, messaging, game, cheats, data, language};
    // Every view gets the same stretch, so whichever one is visible fills the whole column between
    // the safe-area insets.
    for (QWidget* v : std::as_const(_views)) column->addWidget(v, 1);

    const QList<SettingsScreen*> subs = {_save_load, _personalization, dock, effects, messaging, game, cheats, data, language};
    for (SettingsScreen* screen : subs) {
        // Turns the list position back into a View, so a screen inserted at another position than
        // its enumerator would get the wrong parent. For example dock sits at index 3, which is
        // View::DOCK, and its back button therefore leads to PERSONALIZATION.
        const View here = View(_views.indexOf(screen));
        connect(screen, &SettingsScreen::back_pressed, this, [this, here] { show_view(parent_of(here)); });
    }
    connect(_save_load, &SaveLoadScreen::loaded, this, [this] { show_view(View::MAIN); });
    connect(_personalization, &PersonalizationSettingsScreen::dock_pressed, this, [this] { show_view(View::DOCK); });
    connect(_personalization, &PersonalizationSettingsScreen::effects_pressed, this, [this] { show_view(View::EFFECTS); });
    connect(_personalization, &PersonalizationSettingsScreen::messaging_pressed, this, [this] { show_view(View::MESSAGING); });

    if (I18n* i18n = Engine::i18n()) {
        connect(i18n, &I18n::language_changed, this, [this] {
            retext_main();
            _personalization->refresh();
        });
    }
    // Another protagonist brings its own story-variable settings.
    if (GameState* state = Engine::game_state()) {
        // Only the current view is refreshed here; hidden ones catch up when show_view next brings
        // them up. Reading _view inside the lambda makes it the view current at the time of the
        // signal.
        connect(state, &GameState::protagonist_changed, this, [this] { refresh_on_show(_view); });
    }

    // build_main leaves its labels and buttons blank, so the texts have to be set once here
    // without waiting for a language change.
    retext_main();
    show_view(View::MAIN);
    UiTextScale::apply_to(this);
}

// Lays out the main view as a scrolling column: title, navigation buttons, a row of quick links
// and the version. It sets no visible text; a button added here also needs a line in retext_main.
void SettingsApp::build_main() {
    _main = new QWidget(this);
    _main->setObjectName(QStringLiteral("Main"));
    auto* outer = new QVBoxLayout(_main);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(_main);
    scroll->setObjectName(QStringLiteral("Scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    UiIconsUtil::thin_scrollbar(scroll);
    outer->addWidget(scroll);
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("Body"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(10);
    // The scroll area takes ownership of the body, which was created without a parent. The layout
    // has to be installed on the body before this call, or Qt would not show the content.
    scroll->setWidget(body);
    // Has to follow setWidget, which switches the body's background filling on; set earlier, it
    // would be undone and the panel colour would be covered.
    body->setAutoFillBackground(false);

    _title = LabelUtil::make(body, QStringLiteral("Title"), QString(), 24, Theme::COLOR_TEXT, true);
    _title->setWordWrap(true);
    col->addWidget(_title);
    // The helper borrows body and col by reference, which is fine as it is called only within this
    // function. The click handler outlives the function, so it copies its target.
    auto add = [&](const QString& name, View target) {
        QPushButton* b = SettingsScreen::make_button(body, name);
        col->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, target] { show_view(target); });
        return b;
    };
    _save_btn = add(QStringLiteral("SaveLoadBtn"), View::SAVE_LOAD);
    _personalization_btn = add(QStringLiteral("PersonalizationBtn"), View::PERSONALIZATION);
    _game_btn = add(QStringLiteral("GameBtn"), View::GAME);
    _cheats_btn = add(QStringLiteral("CheatsBtn"), View::CHEATS);
    _data_btn = add(QStringLiteral("DataBtn"), View::DATA);
    _language_btn = add(QStringLiteral("LanguageBtn"), View::LANGUAGE);

    auto* links = new QWidget(body);
    links->setObjectName(QStringLiteral("QuickLinks"));
    auto* row = new QHBoxLayout(links);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(8);
    auto link = [&](const QString& name) {
        QPushButton* b = SettingsScreen::make_button(links, name);
        // Overrides the height of 44 that make_button sets, as the font call below does with its
        // size of 15; both must come after make_button to take effect.
        b->setMinimumHeight(36);
        LabelUtil::set_font(b, 13);
        row->addWidget(b, 1);
        return b;
    };
    _twitter_btn = link(QStringLiteral("TwitterBtn"));
    _patreon_btn = link(QStringLiteral("PatreonBtn"));
    _itch_btn = link(QStringLiteral("ItchBtn"));
    _bug_btn = link(QStringLiteral("BugReportBtn"));
    col->addWidget(links);
    // The handler passes the name of a project setting, not an address; open_link looks the
    // address up at each click.
    connect(_twitter_btn, &QPushButton::clicked, this, [this] { open_link(TWITTER_URL); });
    connect(_patreon_btn, &QPushButton::clicked, this, [this] { open_link(PATREON_URL); });
    connect(_itch_btn, &QPushButton::clicked, this, [this] { open_link(ITCH_URL); });
    // The form belongs to the app and frees itself on Cancel or after a sent report.
    connect(_bug_btn, &QPushButton::clicked, this, [this] { (new FeedbackModal(this))->open(); });

    _version = LabelUtil::make(body, QStringLiteral("VersionLabel"), QString(), 12, Theme::COLOR_TEXT_MUTED);
    _version->setAlignment(Qt::AlignHCenter);
    col->addWidget(_version);
    // Takes up the spare height, so on a tall screen the controls stay together at the top.
    col->addStretch(1);
}

// Fills in every text of the main view, including the language name and version. Keys given
// without a fallback show the key itself when no translation exists, so the Spanish or English
// literals appear only for the others.
void SettingsApp::retext_main() {
    _title->setText(tr_text(QStringLiteral("app.settings")));
    _save_btn->setText(tr_text(QStringLiteral("settings.save_load")));
    _personalization_btn->setText(tr_text(QStringLiteral("settings.personalization")));
    _game_btn->setText(tr_text(QStringLiteral("settings.game"), QStringLiteral("Juego")));
    _cheats_btn->setText(tr_text(QStringLiteral("settings.cheats"), QStringLiteral("Cheats")));
    _data_btn->setText(tr_text(QStringLiteral("settings.data"), QStringLiteral("Datos")));
    I18n* i18n = Engine::i18n();
    // Without a translation service the name stays empty and the button reads just the label
    // followed by ": "; with one it reads, for example, "Language: English".
    const QString name = i18n ? i18n->get_language_name(i18n->get_current_language()) : QString();
    _language_btn->setText(SettingsScreen::state_text(tr_text(QStringLiteral("settings.language")), name));
    _twitter_btn->setText(tr_text(QStringLiteral("settings.quick_twitter"), QStringLiteral("Twitter")));
    _patreon_btn->setText(tr_text(QStringLiteral("settings.quick_patreon"), QStringLiteral("Patreon")));
    _itch_btn->setText(tr_text(QStringLiteral("settings.quick_itch"), QStringLiteral("itch.io")));
    _bug_btn->setText(tr_text(QStringLiteral("settings.quick_bug"), QStringLiteral("🐛 Reportar bug")));
    const QString version = version_text();
    _version->setText(version);
    // Hiding the label, rather than leaving it blank, also removes its place and spacing from the
    // column.
    _version->setVisible(!version.isEmpty());
}

// Trims before testing, so a version made only of blanks counts as none and never yields a bare
// "v". For example " 1.2 " becomes "v1.2".
QString SettingsApp::version_text() {
    const QString version = FeedbackSender::version_string().trimmed();
    return version.isEmpty() ? QString() : QStringLiteral("v") + version;
}

void SettingsApp::open_link(const char* setting) {
    ProjectSettings* settings = Engine::project_settings();
    // Missing project settings and a value of blanks both end up as an empty string, so the single
    // test below covers them.
    const QString url = settings ? settings->get(QLatin1String(setting)).toString().trimmed() : QString();
    // The build leaves an address empty when there is nothing to link to.
    if (url.isEmpty()) return;
    ExternalLinks::open(url);
}

// The one place that defines the back hierarchy, used by the screens' own back buttons and by
// go_back. A new view falls under MAIN unless it gets a case here.
SettingsApp::View SettingsApp::parent_of(View view) {
    switch (view) {
    case View::DOCK:
    case View::EFFECTS:
    case View::MESSAGING:
        return View::PERSONALIZATION;
    default:
        return View::MAIN;
    }
}

// Uses the enumerator's number as the index into _views; a number outside the list gives null
// instead of an assertion, which is why show_view tests the result.
QWidget* SettingsApp::view_widget(View view) const { return _views.value(int(view)); }

// Records the view first, so anything that asks during the switch already sees the new one. The
// others are hidden before the new one is shown, so the column never has to fit two visible views
// at once.
void SettingsApp::show_view(View view) {
    _view = view;
    QWidget* shown = view_widget(view);
    for (QWidget* v : std::as_const(_views)) {
        if (v != shown) v->hide();
    }
    if (shown) shown->show();
    refresh_on_show(view);
}

// Brings a view's contents in line with the stored state, both on showing it and after a change of
// protagonist. MAIN and LANGUAGE are left alone here; their texts follow the language_changed
// signal instead.
void SettingsApp::refresh_on_show(View view) {
    switch (view) {
    case View::MAIN:
    case View::LANGUAGE:
        return;
    case View::SAVE_LOAD:
        // The slot items are rebuilt only by _refresh; the plain refresh would leave them as they
        // were at the last build.
        _save_load->_refresh();
        return;
    default:
        if (auto* screen = qobject_cast<SettingsScreen*>(view_widget(view))) screen->refresh();
        return;
    }
}

// Answers the shell's back in three steps: an open confirmation swallows it, the main view
// declines it so that the shell can act, and any other view moves to its parent. The main view is
// a plain QWidget, so the cast gives null and the confirmation test is skipped for it.
AppScreen::BackResult SettingsApp::go_back() {
    // An open confirmation is answered by its own buttons only.
    if (auto* screen = qobject_cast<SettingsScreen*>(view_widget(_view)); screen && screen->modal()) {
        return BackResult::Handled;
    }
    if (_view == View::MAIN) return BackResult::NotHandled;
    show_view(parent_of(_view));
    return BackResult::Handled;
}

void SettingsApp::refresh_platform_ui() { _personalization->refresh_platform_ui(); }
