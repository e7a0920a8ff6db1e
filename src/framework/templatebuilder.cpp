// SPDX-License-Identifier: MIT
#include "framework/templatebuilder.h"

#include "framework/controls.h"
#include "framework/mnemonics.h"
#include "framework/resources.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace fw {
namespace {

// The system's colours, set role by role so that the dialog's colours do not reach the control.
QPalette systemPalette()
{
    const QPalette app = QApplication::palette();
    QPalette pal;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        const auto group = static_cast<QPalette::ColorGroup>(g);
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            pal.setBrush(group, role, app.brush(group, role));
        }
    }
    return pal;
}

QWidget* createControl(const DlgControl& c, QWidget* parent, const CommandFn& onCommand, int& defaultId)
{
    const QString text = QString::fromStdString(c.text);
    const QRect rect = dialogUnitsToPixels(c.x, c.y, c.cx, c.cy);
    const bool tabStop = (c.style & WS_TABSTOP) != 0;
    const int id = c.id;
    QWidget* w = nullptr;

    switch (c.kind) {
    case ControlClass::Button: {
        const Style type = c.style & BS_TYPEMASK;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            auto* b = new QPushButton(text, parent);
            // The focused push button is the default one while it has the focus.
            b->setAutoDefault(true);
            if (type == BS_DEFPUSHBUTTON) {
                b->setDefault(true);
                defaultId = id;
            }
            b->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            QObject::connect(b, &QPushButton::clicked, parent, [onCommand, id] { onCommand(id, BN_CLICKED); });
            w = b;
        } else if (type == BS_GROUPBOX) {
            auto* g = new CGroupBox(text, parent);
            g->setFocusPolicy(Qt::NoFocus);
            // Group boxes let clicks through to the controls they frame.
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            w = g;
        } else if (type == BS_OWNERDRAW) {
            auto* b = new COwnerDrawButton(parent);
            b->setText(text);
            b->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            QObject::connect(b, &QAbstractButton::clicked, parent, [onCommand, id] { onCommand(id, BN_CLICKED); });
            QObject::connect(b, &COwnerDrawButton::doubleClicked, parent,
                             [onCommand, id] { onCommand(id, BN_DOUBLECLICKED); });
            w = b;
        } else {
            // Check boxes: a click toggles between checked and unchecked.
            auto* b = new CCheckBox(text, parent);
            b->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            QObject::connect(b, &QCheckBox::clicked, parent, [onCommand, id] { onCommand(id, BN_CLICKED); });
            w = b;
        }
        w->setGeometry(rect);
        break;
    }
    case ControlClass::Static: {
        const Style type = c.style & SS_TYPEMASK;
        if (type == SS_ICON) {
            bool numeric = false;
            const int iconId = text.toInt(&numeric);
            auto* icon = new CIconStatic(numeric ? LoadIcon(iconId) : LoadIcon(text), parent);
            // An icon static takes the icon's own size.
            icon->setGeometry(QRect(rect.topLeft(), QSize(32, 32)));
            w = icon;
        } else {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->setWordWrap(true);
            label->setMargin(0);
            label->setIndent(0);
            Qt::Alignment align = Qt::AlignTop;
            align |= type == SS_RIGHT ? Qt::AlignRight : type == SS_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
            label->setAlignment(align);
            label->setGeometry(rect);
            w = label;
        }
        w->setFocusPolicy(Qt::NoFocus);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    }
    case ControlClass::ComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setPalette(systemPalette());
        combo->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        // The template's height holds the closed box and its dropped list together.
        const int closed = combo->sizeHint().height();
        const int itemHeight = std::max(1, combo->fontMetrics().height() + 2);
        combo->setMaxVisibleItems(std::max(1, (rect.height() - closed) / itemHeight));
        combo->setGeometry(QRect(rect.topLeft(), QSize(rect.width(), closed)));
        w = combo;
        break;
    }
    }
    w->setObjectName(QStringLiteral("ctl%1").arg(id));
    return w;
}

} // namespace

QRect dialogUnitsToPixels(int x, int y, int cx, int cy)
{
    constexpr int k = kPixelsPerDialogUnit;
    return QRect(x * k, y * k, cx * k, cy * k);
}

bool IsAnchor(const DlgTemplate& tmpl, std::size_t index)
{
    const DlgControl& c = tmpl.controls[index];
    if (c.kind != ControlClass::Static || c.id == IDC_STATIC || !c.text.empty()
        || (c.style & SS_TYPEMASK) == SS_ICON)
        return false;
    // A text right before a drop-down list names it (below), even an empty one.
    return index + 1 >= tmpl.controls.size() || tmpl.controls[index + 1].kind != ControlClass::ComboBox;
}

BuiltControls BuildControls(const DlgTemplate& tmpl, QWidget* parent, const CommandFn& onCommand)
{
    BuiltControls built;
    std::vector<QWidget*>& made = built.made;
    for (std::size_t i = 0; i < tmpl.controls.size(); ++i) {
        const DlgControl& c = tmpl.controls[i];
        if (IsAnchor(tmpl, i)) {
            made.push_back(nullptr);
            if (!built.byId.count(c.id))
                built.anchors.emplace(c.id, i);
            continue;
        }
        QWidget* w = createControl(c, parent, onCommand, built.defaultId);
        made.push_back(w);
        if (c.id != IDC_STATIC && !built.anchors.count(c.id))
            built.byId.emplace(c.id, w);  // the first control of an id is the one found
        if ((c.style & WS_TABSTOP) && w->focusPolicy() != Qt::NoFocus)
            built.tabStops.push_back(w);
        if (!(c.style & WS_VISIBLE))
            w->hide();
        if (c.style & WS_DISABLED)
            w->setEnabled(false);
    }
    // The first control of the template is the top of the z-order.
    for (QWidget* w : made) {
        if (w)
            w->lower();
    }
    for (std::size_t i = 1; i < built.tabStops.size(); ++i)
        QWidget::setTabOrder(built.tabStops[i - 1], built.tabStops[i]);

    // A static's mnemonic moves the focus to the next control with a tab stop.
    for (std::size_t i = 0; i < made.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(made[i]);
        if (!label)
            continue;
        const QString text = QString::fromStdString(tmpl.controls[i].text);
        QWidget* buddy = nullptr;
        for (std::size_t j = i + 1; j < made.size() && !buddy; ++j) {
            if ((tmpl.controls[j].style & WS_TABSTOP) && made[j])
                buddy = made[j];
        }
        if (text.contains(QLatin1Char('&')) && buddy) {
            label->setBuddy(buddy);
            continue;
        }
        label->setText(withoutMnemonic(text));
        // A text right before a drop-down list names it: screen readers read the two together.
        // Without an '&' the buddy adds no shortcut and draws nothing.
        if (i + 1 < made.size() && tmpl.controls[i + 1].kind == ControlClass::ComboBox
            && !text.contains(QLatin1Char('&')))
            label->setBuddy(made[i + 1]);
    }
    return built;
}

QWidget* BuildAnchorControl(const DlgTemplate& tmpl, std::size_t index, QWidget* parent, BuiltControls& built)
{
    const DlgControl& c = tmpl.controls[index];
    int unused = 0;
    QWidget* w = createControl(c, parent, {}, unused);
    // Below the controls before it in the template, above those after it.
    QWidget* above = nullptr;
    for (std::size_t i = index; i-- > 0 && !above;)
        above = built.made[i];
    if (above)
        w->stackUnder(above);
    else
        w->raise();
    if (!(c.style & WS_VISIBLE))
        w->hide();
    else if (parent->isVisible())
        w->show();
    if (c.style & WS_DISABLED)
        w->setEnabled(false);
    built.made[index] = w;
    built.byId.emplace(c.id, w);
    built.anchors.erase(c.id);
    return w;
}

void FillComboBoxes(const DlgTemplate& tmpl, const std::map<int, QWidget*>& controls)
{
    for (const DlgControl& c : tmpl.controls) {
        if (c.kind != ControlClass::ComboBox || c.initItems.empty())
            continue;
        const auto it = controls.find(c.id);
        auto* combo = it == controls.end() ? nullptr : qobject_cast<QComboBox*>(it->second);
        if (!combo)
            continue;
        QStringList items;
        for (const std::string& item : c.initItems)
            items << QString::fromStdString(item);
        combo->addItems(items);
        combo->setCurrentIndex(-1);  // nothing selected until the program selects it
    }
}

} // namespace fw
