// SPDX-License-Identifier: MIT
#include "ui/maindialog.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstring>

#include "framework/resources.h"
#include "framework/services.h"
#include "settings/gamesettings.h"
#include "ui/aboutdialog.h"
#include "ui/difficultydialog.h"
#include "ui/losedialog.h"
#include "ui/pictures.h"
#include "ui/programicon.h"
#include "ui/settingsdialog.h"
#include "ui/soundeffect.h"
#include "ui/windialog.h"

using namespace mainwnd;

namespace {

constexpr int kTimerId = 1;
constexpr int kTickMilliseconds = 1000;

// Clock positions in anchor order; -1 marks a colon, otherwise the index into the text.
constexpr int kCurrentClockLayout[] = {0, 1, -1, 2, 3, -1, 4, 5};
constexpr int kRemainingClockLayout[] = {0, 1, -1, 2, 3};

} // namespace

template <std::size_t N, std::size_t M>
void CMainDialog::DrawClock(int firstAnchor, const int (&layout)[N], const char (&text)[M])
{
    const std::size_t length = strnlen(text, M);
    for (std::size_t i = 0; i < N; ++i) {
        const int anchor = firstAnchor + static_cast<int>(i);
        if (layout[i] < 0)
            DrawOnAnchor(anchor, pictures::kColonPicture);
        else if (static_cast<std::size_t>(layout[i]) < length)
            DrawOnAnchor(anchor, pictures::ClockPicture(text[layout[i]]));
    }
}

void CMainDialog::DrawOnAnchor(int anchor, int bitmap)
{
    // Nothing but paint handling erases the surface, and overlapping pictures overlap only in
    // their background: what the last refresh drew there still shows.
    int& shown = m_shownPictures[anchor - kPegAnchor];
    if (m_shownValid && shown == bitmap)
        return;
    fw::DrawBitmapAt(this, anchor, bitmap);
    shown = bitmap;
}

CMainDialog::CMainDialog(TimeSource* time, RandomSource* random, const TickSource* ticks)
    : fw::CDialog(MainDialogTemplate())
    , m_game(time, random, ticks)
{
    for (int c = 0; c < kColorCount; ++c) {
        const auto colour = static_cast<std::int16_t>(c);
        BindCommand(kColorButton + c, [this, colour] { OnColorClick(colour); });
        BindCommand(kColorButton + c, [this] { RepeatColorClick(); }, fw::BN_DOUBLECLICKED);
    }
    // Ours before the framework's: Escape and New Game never close the window.
    BindCommand(IDC_NEWGAME, [this] { OnNewGame(); });
    BindCommand(IDC_ABOUT, [this] { OnAbout(); });
    BindCommand(IDC_HELP, [this] { OnHelp(); });
    BindCommand(IDC_DIFFICULTY, [this] { OnDifficulty(); });
    BindCommand(IDC_SETTINGS, [this] { OnSettings(); });
}

CMainDialog::~CMainDialog()
{
    if (m_timerId != 0)
        KillTimer(m_timerId);
}

bool CMainDialog::OnInitDialog()
{
    fw::CDialog::OnInitDialog();
    CenterWindow();
    PlaySoundEffect("first.wav");
    setWindowIcon(ProgramIcon());
    m_timerId = static_cast<std::int16_t>(SetTimer(kTimerId, kTickMilliseconds));
    for (int c = 0; c < kColorCount; ++c) {
        m_colorButtons[c].AutoLoad(kColorButton + c, this);
        if (QWidget* button = GetDlgItem(kColorButton + c))
            button->update();
    }
    m_buttonSymbols = false;
    ShowColorButtonSymbols(theSettings.GetPegSymbols() != 0);
    // The first paint draws it.
    StartNewGame();
    return true;
}

void CMainDialog::StartNewGame()
{
    m_game.NewGame();
    const int guesses = theSettings.GetNumberOfGuesses();
    for (int r = 0; r < kRowCount; ++r) {
        if (QWidget* number = GetDlgItem(kRowNumber + r))
            number->setVisible(r + 1 <= guesses);
    }
    m_accessibility.Update();
}

void CMainDialog::OnPaint()
{
    // The erase may take any picture with it: this refresh draws them all.
    m_shownValid = false;
    Default();
    if (IsIconic())
        return;
    RefreshBoard();
}

BoardResult CMainDialog::RefreshBoard()
{
    // One painter for all the pictures, and one request to show what changed.
    const Drawing drawing(this);
    const int guesses = theSettings.GetNumberOfGuesses();
    const bool symbols = theSettings.GetPegSymbols() != 0;
    ShowColorButtonSymbols(symbols);

    // Every picture call in order; a call whose picture the surface still shows from the last
    // refresh is left out (a tick draws its changed digits, a click its peg).
    if (!m_shownValid)
        std::fill(std::begin(m_shownPictures), std::end(m_shownPictures), 0);  // may be erased
    DrawOnAnchor(kExactHeaderAnchor, pictures::kExactHeaderPicture);
    DrawOnAnchor(kColorOnlyHeaderAnchor, pictures::kColorOnlyHeaderPicture);

    for (int i = 0; i < kHolesPerRow * guesses; ++i) {
        if (m_game.m_guesses[i] != kEmptyHole)
            DrawOnAnchor(kPegAnchor + i, pictures::PegPicture(m_game.m_guesses[i], symbols));
    }

    DrawClock(kCurrentClockAnchor, kCurrentClockLayout, m_game.m_currentTimeText);
    DrawClock(kRemainingClockAnchor, kRemainingClockLayout, m_game.m_remainingTimeText);

    // Every complete row of all twelve; in play they all lie within the allowed ones.
    for (int r = 0; r < kRowCount; ++r) {
        if (m_game.m_guesses[kHolesPerRow * r + kHolesPerRow - 1] != kEmptyHole)
            DrawOnAnchor(kExactAnchor + r, pictures::CountPicture(m_game.CountExact(r)));
    }
    for (int r = 0; r < kRowCount; ++r) {
        if (m_game.m_guesses[kHolesPerRow * r + kHolesPerRow - 1] != kEmptyHole)
            DrawOnAnchor(kColorOnlyAnchor + r, pictures::CountPicture(m_game.CountColorOnly(r)));
    }
    m_shownValid = true;

    // Formatted only when a count changed: the labels keep their texts.
    if (m_game.m_gamesPlayed != m_shownPlayed) {
        m_shownPlayed = m_game.m_gamesPlayed;
        SetDlgItemText(kGamesPlayedText, QString::asprintf("%d", m_game.m_gamesPlayed));
    }
    const int percent = m_game.WinPercentage();
    if (m_game.m_gamesWon != m_shownWon || percent != m_shownPercent) {
        m_shownWon = m_game.m_gamesWon;
        m_shownPercent = percent;
        SetDlgItemText(kGamesWonText, QString::asprintf("%d (%d%%)", m_game.m_gamesWon, percent));
    }
    // The rule is the game's; the window only reports it (its callers take PlacePeg's instead).
    return m_game.EvaluateBoard(guesses);
}

void CMainDialog::ShowColorButtonSymbols(bool symbols)
{
    if (symbols == m_buttonSymbols)
        return;
    m_buttonSymbols = symbols;
    for (auto& button : m_colorButtons) {
        if (!button.Button())
            continue;
        const QString base = pictures::ColorButtonPictures(button.Button()->text(), symbols);
        button.LoadBitmaps(base + QLatin1Char('U'), base + QLatin1Char('D'));
    }
}

void CMainDialog::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    if (plain && key >= Qt::Key_1 && key < Qt::Key_1 + kColorCount) {
        // Every auto-repeat of a held key is one more click.
        OnCommand(kColorButton + (key - Qt::Key_1), fw::BN_CLICKED);
        return;
    }
    // For those who cannot see the clock or the board; no button's mnemonic uses these letters.
    if (plain && key == Qt::Key_T) {
        m_accessibility.SpeakTimeLeft();
        return;
    }
    if (plain && key == Qt::Key_R) {
        m_accessibility.SpeakLastScoredRow();
        return;
    }
    fw::CDialog::keyPressEvent(event);
}

void CMainDialog::OnColorClick(std::int16_t colour)
{
    const PlacePegResult placed = m_game.PlacePeg(colour);
    if (!placed.placed)
        return;
    // The finished row stays on show behind the dialog that follows.
    RefreshBoard();
    m_accessibility.Update();
    m_accessibility.SpeakPegPlaced();
    if (placed.won) {
        // Counted first, so the scoreboard behind the dialog already shows it.
        m_game.RecordWin();
        m_game.m_outcomeShowing = 1;
        CWinDialog().DoModal();
        m_game.m_outcomeShowing = 0;
    }
    if (placed.lost)
        AnnounceLoss(false);
    if (placed.won || placed.lost)
        OnNewGame();
}

std::int16_t CMainDialog::FindFocusedColorButton() const
{
    for (int c = 0; c < kColorCount; ++c) {
        if (m_colorButtons[c].GetState() & fw::CBitmapButton::kStateFocus)
            return static_cast<std::int16_t>(c);
    }
    return -1;
}

void CMainDialog::RepeatColorClick()
{
    // The second press of a double click arrives as a double click, not a click. The button
    // pressed is the one with the focus: it is clicked once more.
    const std::int16_t colour = FindFocusedColorButton();
    if (colour < 0)
        return;
    OnCommand(kColorButton + colour, fw::BN_CLICKED);
}

void CMainDialog::OnTimer(int)
{
    const ClockTickResult tick = m_game.ClockTick();
    // Also while minimised: a game can still be lost on time.
    if (tick.changed) {
        RefreshBoard();
        m_accessibility.UpdateClocks();
    }
    if (tick.expired) {
        AnnounceLoss(true);
        OnNewGame();
    }
}

void CMainDialog::AnnounceLoss(bool timeUp)
{
    // Set while the dialog is open, so the ticks under it cannot count the loss again.
    m_game.m_outcomeShowing = 1;
    m_game.RecordLoss();
    CLoseDialog(m_game.m_code, nullptr, timeUp).DoModal();
    m_game.m_outcomeShowing = 0;
}

// Also how every finished game, and a confirmed Difficulty dialog, gives way to the next one.
void CMainDialog::OnNewGame()
{
    StartNewGame();
    Invalidate(true);
    m_accessibility.SpeakNewGame();
}

void CMainDialog::OnHelp()
{
    WinHelp(0, fw::HELP_INDEX);
}

void CMainDialog::OnAbout()
{
    CAboutDialog().DoModal();
}

void CMainDialog::OnDifficulty()
{
    // A new game even when nothing changed; the one given up is not counted.
    if (CDifficultyDialog().DoModal() == fw::IDOK)
        OnNewGame();
}

void CMainDialog::OnSettings()
{
    CSettingsDialog().DoModal();
    // A changed peg symbols switch shows at once on the board and the buttons.
    if ((theSettings.GetPegSymbols() != 0) != m_buttonSymbols)
        Invalidate(true);
}

// Closing the window is Exit: OnOK also tells the help engine to quit.
void CMainDialog::OnClose()
{
    OnOK();
}

void CMainDialog::OnOK()
{
    PlaySoundEffect("last.wav");
    WinHelp(0, fw::HELP_QUIT);
    fw::CDialog::OnOK();
}
