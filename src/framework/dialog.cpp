// SPDX-License-Identifier: MIT
#include "framework/dialog.h"

#include "framework/application.h"
#include "framework/templatebuilder.h"
#include "framework/titlebar.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace fw {

// The cast is unchecked: whatever topmostWindow returns is taken to be a CDialog.
CDialog* topmostDialog()
{
    return static_cast<CDialog*>(topmostWindow());
}

// Without an explicit parent the topmost dialog becomes the owner; a minimize box makes this a
// top-level Qt::Window rather than a Qt::Dialog. The surface reports areas in client coordinates,
// which the callback shifts by the title-bar offset before repainting.
CDialog::CDialog(const DlgTemplate& tmpl, QWidget* parent)
    : QDialog(parent ? parent : topmostDialog(),
              (tmpl.style & WS_MINIMIZEBOX) ? Qt::Window : Qt::Dialog)
    , m_template(tmpl)
    , m_explicitParent(parent != nullptr)
    , m_surface([this](const QRegion& area) { update(m_clientOrigin.isNull() ? area : area.translated(m_clientOrigin)); })
{
    setupApplication();

    // Only the window type bits are kept, and the hints are rebuilt, so the frame shows just the
    // buttons the template's style asks for.
    Qt::WindowFlags flags = windowFlags() & Qt::WindowType_Mask;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (tmpl.style & WS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (tmpl.style & WS_MINIMIZEBOX)
        flags |= Qt::WindowMinimizeButtonHint;
    setWindowFlags(flags);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QString::fromStdString(tmpl.caption));
    setFont(dialogFont());
    setPalette(dialogPalette(palette()));
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QSize client = dialogUnitsToPixels(0, 0, tmpl.cx, tmpl.cy).size();

    m_controls = BuildControls(m_template, this, [this](int id, int code) { OnCommand(id, code); });
    m_tabStops = std::move(m_controls.tabStops);
    m_defId = m_controls.defaultId;

    // Made after the controls, so that they keep their places among the window's children.
    setFixedSize(client);
    // The own title bar's height, or 0, shifts the client area down. With a 20-pixel bar and a 300
    // x 200 client, the window becomes 300 x 220, and a control at (10, 10) moves to (10, 30).
    m_clientOrigin = QPoint(0, addOwnTitleBar(this));
    setFixedSize(client + QSize(0, m_clientOrigin.y()));
    if (!m_clientOrigin.isNull()) {
        for (QWidget* w : m_controls.made)
            if (w)
                w->move(w->pos() + m_clientOrigin);
    }
}

// The client area leaves out the title bar, so it starts at (0, 0) in the coordinates the template
// uses.
QRect CDialog::ClientRect() const
{
    return QRect(QPoint(0, 0), size() - QSize(0, m_clientOrigin.y()));
}

CDialog::~CDialog()
{
    noteDialogGone(this);
}

// Re-parents onto whichever dialog is topmost at show time, which can differ from the one at
// construction when another dialog opened in between.
void CDialog::ResolveOwner()
{
    if (m_explicitParent)
        return;
    CDialog* owner = topmostDialog();
    if (owner == this || owner == parentWidget())
        return;
    setParent(owner, windowFlags());
}

int CDialog::DoModal()
{
    return exec();
}

void CDialog::EndDialog(int result)
{
    done(result);
}

void CDialog::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // Initialisation runs once, on the first show, so OnInitDialog sees the final owner; later
        // shows only register the dialog and repaint it.
        if (!m_initDone) {
            m_initDone = true;
            ResolveOwner();
            const bool defaultFocus = OnInitDialog();
            // False from OnInitDialog means it placed the focus itself.
            if (defaultFocus) {
                if (QWidget* first = FirstTabStop())
                    first->setFocus(Qt::OtherFocusReason);
            }
        }
        noteDialogShown(this);
        // A window that appears is painted whole, as it was never shown before.
        m_surface.WindowShown(ClientRect());
    } else if (!visible) {
        noteDialogGone(this);
    }
    QDialog::setVisible(visible);
}

QWidget* CDialog::FirstTabStop() const
{
    // Template order decides: the first enabled tab stop that is not hidden gets the focus.
    for (QWidget* w : m_tabStops) {
        if (w->isEnabled() && !w->isHidden())
            return w;
    }
    return nullptr;
}

bool CDialog::OnInitDialog()
{
    // Combo boxes are filled before UpdateData, so DDX_CBIndex can select an index within their
    // count; centring comes last.
    FillComboBoxes(m_template, m_controls.byId);
    UpdateData(false);
    if (m_template.style & DS_CENTER)
        CenterWindow();
    return true;
}

void CDialog::OnOK()
{
    // A failed validation leaves the dialog open.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    // Routing through OnCommand lets a handler bound to IDCANCEL / BN_CLICKED also catch the
    // window's close button.
    OnCommand(IDCANCEL, BN_CLICKED);
}

void CDialog::BindCommand(int id, Handler handler, int code)
{
    m_handlers[{id, code}] = std::move(handler);
}

bool CDialog::OnCommand(int id, int code)
{
    // A bound handler takes precedence over the default OK and Cancel behaviour for the same id
    // and code.
    const auto it = m_handlers.find({id, code});
    if (it != m_handlers.end()) {
        // Copied: the handler may rebind itself or end the dialog.
        const Handler handler = it->second;
        handler();
        return true;
    }
    if (code != BN_CLICKED)
        return false;
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

void CDialog::closeEvent(QCloseEvent* event)
{
    // Closing is the window's business: OnClose decides, and ends the dialog if it wants to.
    event->ignore();
    OnClose();
}

QWidget* CDialog::GetDlgItem(int id) const
{
    if (id == IDC_STATIC)
        return nullptr;
    const auto it = m_controls.byId.find(id);
    if (it != m_controls.byId.end())
        return it->second;
    const auto anchor = m_controls.anchors.find(id);
    if (anchor == m_controls.anchors.end())
        return nullptr;
    // Asked for as a control (a text to show, an accessible name): it becomes one now.
    QWidget* made = BuildAnchorControl(m_template, anchor->second, const_cast<CDialog*>(this), m_controls);
    if (made)
        made->move(made->pos() + m_clientOrigin);
    return made;
}

void CDialog::SetDlgItemText(int id, const QString& text)
{
    QWidget* w = GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(w)) {
        // The scoreboard is set on every refresh; an unchanged text must not repaint.
        if (label->text() != text)
            label->setText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(text);
}

QString CDialog::GetDlgItemText(int id) const
{
    QWidget* w = GetDlgItem(id);
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return group->title();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    return {};
}

QRect CDialog::ControlRect(int id) const
{
    QRect rect;
    FindControlRect(id, rect);
    return rect;
}

bool CDialog::FindControlRect(int id, QRect& rect) const
{
    if (id == IDC_STATIC)
        return false;
    if (const auto it = m_controls.byId.find(id); it != m_controls.byId.end()) {
        // Built controls are translated back to client coordinates; an anchor not yet built takes
        // its rectangle straight from the template units.
        rect = it->second->geometry().translated(-m_clientOrigin);
        return true;
    }
    const auto anchor = m_controls.anchors.find(id);
    if (anchor == m_controls.anchors.end())
        return false;
    const DlgControl& c = m_template.controls[anchor->second];
    rect = dialogUnitsToPixels(c.x, c.y, c.cx, c.cy);
    return true;
}

void CDialog::CenterWindow()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* scr = owner ? owner->screen() : screen();
    if (!scr)
        scr = QGuiApplication::primaryScreen();
    if (!scr)
        return;
    const QRect available = scr->availableGeometry();
    const QRect frame = frameGeometry();
    // Centres over the owner's frame, else over the screen's available area. Right and bottom are
    // clamped before left and top, so a window larger than the screen keeps its top-left corner on
    // screen. With an available width of 1024 (right edge 1023), a 400-pixel frame and a centre at
    // x 1000, the right edge of 1199 is moved to 1023, leaving the left edge at 624.
    const QPoint centre = owner ? owner->frameGeometry().center() : available.center();

    QRect target(QPoint(0, 0), frame.size());
    target.moveCenter(centre);
    if (target.right() > available.right())
        target.moveRight(available.right());
    if (target.bottom() > available.bottom())
        target.moveBottom(available.bottom());
    if (target.left() < available.left())
        target.moveLeft(available.left());
    if (target.top() < available.top())
        target.moveTop(available.top());
    move(target.topLeft());
}

bool CDialog::IsIconic() const
{
    return isMinimized();
}

} // namespace fw
