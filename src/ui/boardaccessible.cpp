// SPDX-License-Identifier: MIT
#include "ui/boardaccessible.h"

#include <QAccessible>

#include <cstring>
#include <string>

#include "framework/accessibleitem.h"
#include "framework/announcer.h"
#include "framework/dialog.h"
#include "game/gamestate.h"
#include "settings/gamesettings.h"
#include "ui/maintemplate.h"

using namespace mainwnd;

namespace {

// In colour number order.
const char* const kColourNames[kColorCount] = {"red", "yellow", "green", "blue", "dark red", "magenta"};
const char* const kButtonNames[kColorCount] = {"Red", "Yellow", "Green", "Blue", "Dark red", "Magenta"};

// Every picture of the board is 25 x 25 pixels with its top-left on its anchor; the rows stand
// 24 pixels apart, so the area of one row stops where the next begins.
constexpr QSize kCell(25, 24);

QRect anchorsArea(const fw::CDialog& dialog, std::initializer_list<int> ids, QSize cell = kCell)
{
    QRect area;
    for (int id : ids)
        area |= QRect(dialog.ControlRect(id).topLeft(), cell);
    return area;
}

QRect clockArea(const fw::CDialog& dialog, int first, int count)
{
    QRect area;
    for (int id = first; id < first + count; ++id)
        area |= dialog.ControlRect(id);
    return area;
}

QString colourName(std::int16_t colour)
{
    return colour >= 0 && colour < kColorCount ? QString::fromLatin1(kColourNames[colour])
                                               : QStringLiteral("empty");
}

QString rowName(const GameState& game, int row)
{
    const std::int16_t* pegs = game.m_guesses + kHolesPerRow * row;
    QString name = QStringLiteral("Row %1: %2").arg(row + 1).arg(ColourList(pegs, kHolesPerRow));
    // Scored once its last hole is filled, as the window draws the counts.
    if (pegs[kHolesPerRow - 1] != kEmptyHole)
        name += QStringLiteral(" \u2014 %1 in place, %2 elsewhere").arg(game.CountExact(row)).arg(game.CountColorOnly(row));
    return name;
}

// The clocks' digits as a person would say them, to the minute: the name changes, and is
// announced, once a minute.
QString currentTimeName(const char* text)
{
    const QString digits = QString::fromLatin1(text);
    if (digits.size() < 4)
        return QStringLiteral("Current time");
    return QStringLiteral("Current time: %1:%2").arg(digits.left(2).toInt()).arg(digits.mid(2, 2));
}

QString remainingTimeName(const char* text)
{
    const QString digits = QString::fromLatin1(text);
    if (digits.size() < 4)
        return QStringLiteral("Time remaining");
    const int minutes = digits.left(2).toInt();
    if (minutes == 0)
        return digits.mid(2, 2).toInt() == 0 ? QStringLiteral("Time remaining: none")
                                             : QStringLiteral("Time remaining: less than a minute");
    return QStringLiteral("Time remaining: %1 minute%2").arg(minutes).arg(minutes == 1 ? "" : "s");
}

// The seconds left by the clock's text, or -1 while it is empty.
int secondsLeft(const char* text)
{
    // Read every tick: the digits straight from the game's text, with nothing allocated.
    if (strnlen(text, 4) < 4)
        return -1;
    const auto digit = [text](int i) { return text[i] - '0'; };
    return (digit(0) * 10 + digit(1)) * 60 + digit(2) * 10 + digit(3);
}

QString duration(int seconds)
{
    const int minutes = seconds / 60;
    seconds %= 60;
    QStringList parts;
    if (minutes > 0)
        parts << QStringLiteral("%1 minute%2").arg(minutes).arg(minutes == 1 ? "" : "s");
    if (seconds > 0 || minutes == 0)
        parts << QStringLiteral("%1 second%2").arg(seconds).arg(seconds == 1 ? "" : "s");
    return parts.join(QLatin1Char(' '));
}

// The warnings, in the order they come.
constexpr int kWarnings[] = {5 * 60, 2 * 60, 60, 30, 10};

} // namespace

QString ColourList(const std::int16_t* pegs, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << colourName(pegs[i]);
    return names.join(QStringLiteral(", "));
}

CBoardAccessibility::CBoardAccessibility(fw::CDialog& window, const GameState& game)
    : m_window(window)
    , m_game(game)
{
    for (int c = 0; c < kColorCount; ++c) {
        QWidget* button = window.GetDlgItem(kColorButton + c);
        if (!button)
            continue;
        button->setAccessibleName(QString::fromLatin1(kButtonNames[c]));
        button->setAccessibleDescription(
            QStringLiteral("Places a %1 peg in the next empty hole. Key %2 does the same.")
                .arg(QString::fromLatin1(kColourNames[c]))
                .arg(c + 1));
    }
    m_announcer = new fw::CAnnouncer(&window);
    fw::MakeItemsOnDemand(&window, [this] { MakeItems(); });
}

void CBoardAccessibility::MakeItems()
{
    const QRect board = anchorsArea(m_window, {kPegAnchor, kColorOnlyAnchor + kRowCount - 1});
    m_board = new fw::CAccessibleItem(QAccessible::List, QStringLiteral("Board"), &m_window, board);
    m_currentTime = new fw::CAccessibleItem(QAccessible::StaticText, QStringLiteral("Current time"), &m_window,
                                            clockArea(m_window, kCurrentClockAnchor, 8));
    m_remainingTime = new fw::CAccessibleItem(QAccessible::StaticText, QStringLiteral("Time remaining"), &m_window,
                                              clockArea(m_window, kRemainingClockAnchor, 5));
    // Asked for as they are made: nothing to announce.
    UpdateItems(false);
    UpdateClockNames();
}

void CBoardAccessibility::Update()
{
    if (m_board)
        UpdateItems(true);
    // The scoreboard is read as it stands, after its own "Games Played:" and "Games Won:".
    UpdateClocks();
}

void CBoardAccessibility::UpdateItems(bool announce)
{
    const GameState& game = m_game;

    std::size_t rows = 0;
    for (int r = 0; r < kRowCount; ++r) {
        const QWidget* number = m_window.GetDlgItem(kRowNumber + r);
        if ((number && !number->isHidden()) || game.m_guesses[kHolesPerRow * r] != kEmptyHole)
            rows = static_cast<std::size_t>(r) + 1;
    }
    while (m_rows.size() > rows) {
        m_rows.back()->Withdraw();
        m_rows.pop_back();
    }
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        m_rows[r]->SetName(rowName(game, static_cast<int>(r)));
    while (m_rows.size() < rows) {
        const int r = static_cast<int>(m_rows.size());
        const int hole = kPegAnchor + kHolesPerRow * r;
        auto* row = new fw::CAccessibleItem(
            QAccessible::ListItem, rowName(game, r), m_board,
            anchorsArea(m_window, {hole, hole + kHolesPerRow - 1, kExactAnchor + r, kColorOnlyAnchor + r}));
        m_rows.push_back(row);
        if (announce)
            row->AnnounceCreated();
    }
}

void CBoardAccessibility::UpdateClockNames()
{
    // The names go by the minute: a name is made again only when the digits it says changed
    // (the hours and minutes; the minutes left, and at none left whether seconds remain).
    const GameState& game = m_game;
    const std::string current(game.m_currentTimeText, strnlen(game.m_currentTimeText, 4));
    if (current != m_currentSaid) {
        m_currentSaid = current;
        m_currentTime->SetName(currentTimeName(game.m_currentTimeText));
    }
    const char* leftText = game.m_remainingTimeText;
    std::string remaining(leftText, strnlen(leftText, 4));
    if (remaining.size() == 4) {
        const bool someSeconds = remaining.compare(2, 2, "00") != 0;
        remaining.resize(2);
        remaining += remaining == "00" && someSeconds ? '+' : '.';  // no clock text holds these
    }
    if (remaining != m_remainingSaid) {
        m_remainingSaid = remaining;
        m_remainingTime->SetName(remainingTimeName(game.m_remainingTimeText));
    }
}

void CBoardAccessibility::UpdateClocks()
{
    if (m_currentTime)
        UpdateClockNames();

    const int left = secondsLeft(m_game.m_remainingTimeText);
    if (left < 0)
        return;
    // A clock that jumps (a suspended machine) passes several marks at once: the last one holds.
    int passed = -1;
    for (int mark : kWarnings) {
        if (m_secondsLeft > mark && left <= mark)
            passed = mark;
    }
    if (passed > 0 && left > 0)
        m_announcer->Announce(QStringLiteral("%1 left.").arg(duration(passed)));
    m_secondsLeft = left;
}

void CBoardAccessibility::SpeakPegPlaced()
{
    const GameState& game = m_game;
    int hole = -1;
    for (int i = 0; i < kHolesPerRow * kRowCount; ++i) {
        if (game.m_guesses[i] != kEmptyHole)
            hole = i;
    }
    if (hole < 0)
        return;
    const int row = hole / kHolesPerRow;
    m_announcer->Announce(hole % kHolesPerRow == kHolesPerRow - 1 ? rowName(game, row) + QLatin1Char('.')
                                                                  : colourName(game.m_guesses[hole]));
}

void CBoardAccessibility::SpeakNewGame()
{
    const int guesses = theSettings.GetNumberOfGuesses();
    const int minutes = theSettings.GetTimeLimit();
    m_secondsLeft = minutes * 60;
    m_announcer->Announce(QStringLiteral("New game: %1 guess%2, %3 minute%4.")
                              .arg(guesses)
                              .arg(guesses == 1 ? "" : "es")
                              .arg(minutes)
                              .arg(minutes == 1 ? "" : "s"));
}

void CBoardAccessibility::SpeakTimeLeft()
{
    // Until the first tick of a game the clock shows no digits: all of the limit is left.
    int left = secondsLeft(m_game.m_remainingTimeText);
    if (left < 0)
        left = theSettings.GetTimeLimit() * 60;
    m_announcer->Announce(left > 0 ? QStringLiteral("Time left: %1.").arg(duration(left))
                                   : QStringLiteral("No time left."));
}

void CBoardAccessibility::SpeakLastScoredRow()
{
    const GameState& game = m_game;
    for (int r = kRowCount - 1; r >= 0; --r) {
        if (game.m_guesses[kHolesPerRow * r + kHolesPerRow - 1] != kEmptyHole) {
            m_announcer->Announce(rowName(game, r) + QLatin1Char('.'));
            return;
        }
    }
    m_announcer->Announce(QStringLiteral("No row scored yet."));
}

void AddAnswerItem(fw::CDialog& dialog, const std::int16_t* code)
{
    new fw::CAccessibleItem(QAccessible::StaticText,
                            QStringLiteral("The correct answer was: %1").arg(ColourList(code, kHolesPerRow)), &dialog,
                            anchorsArea(dialog, {kPegAnchor, kPegAnchor + kHolesPerRow - 1}, QSize(25, 25)));
}
