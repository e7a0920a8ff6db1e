// SPDX-License-Identifier: MIT
#include "framework/dialog.h"

#include "framework/application.h"
#include "framework/controls.h"
#include "framework/messagebox.h"
#include "framework/resources.h"
#include "framework/services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fw {
namespace {

// Open dialogs, oldest first; the last is the one new parentless dialogs belong to.
std::vector<CDialog*>& openDialogs()
{
    static std::vector<CDialog*> dialogs;
    return dialogs;
}

void forgetOpen(CDialog* dialog)
{
    auto& open = openDialogs();
    open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
}

QRect toPixels(int x, int y, int cx, int cy)
{
    constexpr int k = kPixelsPerDialogUnit;
    return QRect(x * k, y * k, cx * k, cy * k);
}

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

// A static's text: '&' marks a mnemonic for the next control with a tab stop, "&&" is '&'.
QString withoutMnemonic(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

int surfaceScale(const QWidget* w)
{
    return std::max(1, static_cast<int>(std::lround(w->devicePixelRatioF())));
}

} // namespace

// ---- data exchange ----

void DDX_Check(CDataExchange* pDX, int id, std::int16_t& value)
{
    auto* box = pDX->m_pDlgWnd->GetDlgItemAs<QCheckBox>(id);
    if (!box)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<std::int16_t>(box->checkState() == Qt::PartiallyChecked ? 2
                                          : box->checkState() == Qt::Checked        ? 1
                                                                                    : 0);
        return;
    }
    if (value < 0 || value > 2)
        value = 0;
    box->setCheckState(value == 2 ? Qt::PartiallyChecked : value == 1 ? Qt::Checked : Qt::Unchecked);
}

void DDX_CBIndex(CDataExchange* pDX, int id, std::int16_t& index)
{
    auto* combo = pDX->m_pDlgWnd->GetDlgItemAs<QComboBox>(id);
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate)
        index = static_cast<std::int16_t>(combo->currentIndex());
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// ---- pictures ----

void DrawBitmapAt(CWnd* wnd, int anchorId, int bitmapId)
{
    if (!wnd)
        return;
    QWidget* anchor = wnd->GetDlgItem(anchorId);
    if (!anchor)
        return;
    const QImage picture = LoadBitmap(bitmapId);
    if (picture.isNull())
        return;
    wnd->DrawPicture(anchor->geometry().topLeft(), picture);
}

CDialog* topmostDialog()
{
    const auto& open = openDialogs();
    return open.empty() ? nullptr : open.back();
}

// ---- the dialog ----

CDialog::CDialog(const DlgTemplate& tmpl, QWidget* parent)
    : QDialog(parent ? parent : topmostDialog(),
              (tmpl.style & WS_MINIMIZEBOX) ? Qt::Window : Qt::Dialog)
    , m_template(tmpl)
    , m_explicitParent(parent != nullptr)
{
    setupApplication();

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
    setFixedSize(toPixels(0, 0, tmpl.cx, tmpl.cy).size());

    BuildControls();
}

CDialog::~CDialog()
{
    forgetOpen(this);
}

void CDialog::BuildControls()
{
    std::vector<QWidget*> made;
    for (const DlgControl& c : m_template.controls) {
        QWidget* w = CreateControl(c);
        made.push_back(w);
        if (c.id != IDC_STATIC)
            m_controls.emplace(c.id, w);  // the first control of an id is the one found
        if ((c.style & WS_TABSTOP) && w->focusPolicy() != Qt::NoFocus)
            m_tabStops.push_back(w);
        if (!(c.style & WS_VISIBLE))
            w->hide();
        if (c.style & WS_DISABLED)
            w->setEnabled(false);
    }
    // The first control of the template is the top of the z-order.
    for (QWidget* w : made)
        w->lower();
    for (std::size_t i = 1; i < m_tabStops.size(); ++i)
        setTabOrder(m_tabStops[i - 1], m_tabStops[i]);

    // A static's mnemonic moves the focus to the next control with a tab stop.
    for (std::size_t i = 0; i < made.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(made[i]);
        if (!label)
            continue;
        const QString text = QString::fromStdString(m_template.controls[i].text);
        QWidget* buddy = nullptr;
        for (std::size_t j = i + 1; j < made.size() && !buddy; ++j) {
            if (m_template.controls[j].style & WS_TABSTOP)
                buddy = made[j];
        }
        if (text.contains(QLatin1Char('&')) && buddy) {
            label->setBuddy(buddy);
            continue;
        }
        label->setText(withoutMnemonic(text));
        // A text right before a drop-down list names it: screen readers read the two together.
        // Without an '&' the buddy adds no shortcut and draws nothing.
        if (i + 1 < made.size() && m_template.controls[i + 1].kind == ControlClass::ComboBox
            && !text.contains(QLatin1Char('&')))
            label->setBuddy(made[i + 1]);
    }
}

QWidget* CDialog::CreateControl(const DlgControl& c)
{
    const QString text = QString::fromStdString(c.text);
    const QRect rect = toPixels(c.x, c.y, c.cx, c.cy);
    const bool tabStop = (c.style & WS_TABSTOP) != 0;
    const int id = c.id;
    QWidget* w = nullptr;

    switch (c.kind) {
    case ControlClass::Button: {
        const Style type = c.style & BS_TYPEMASK;
        if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            auto* b = new QPushButton(text, this);
            // The focused push button is the default one while it has the focus.
            b->setAutoDefault(true);
            if (type == BS_DEFPUSHBUTTON) {
                b->setDefault(true);
                m_defId = id;
            }
            b->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            connect(b, &QPushButton::clicked, this, [this, id] { OnCommand(id, BN_CLICKED); });
            w = b;
        } else if (type == BS_GROUPBOX) {
            auto* g = new CGroupBox(text, this);
            g->setFocusPolicy(Qt::NoFocus);
            // Group boxes let clicks through to the controls they frame.
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            w = g;
        } else if (type == BS_OWNERDRAW) {
            auto* b = new COwnerDrawButton(this);
            b->setText(text);
            b->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            connect(b, &QAbstractButton::clicked, this, [this, id] { OnCommand(id, BN_CLICKED); });
            connect(b, &COwnerDrawButton::doubleClicked, this,
                    [this, id] { OnCommand(id, BN_DOUBLECLICKED); });
            w = b;
        } else {
            // Check boxes of every kind; three-state ones cycle through all states on click.
            QCheckBox* b = (type == BS_AUTO3STATE || type == BS_3STATE) ? new QCheckBox(text, this)
                                                                         : new CCheckBox(text, this);
            b->setTristate(type == BS_AUTO3STATE || type == BS_3STATE);
            b->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
            connect(b, &QCheckBox::clicked, this, [this, id] { OnCommand(id, BN_CLICKED); });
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
            auto* icon = new CIconStatic(numeric ? LoadIcon(iconId) : LoadIcon(text), this);
            // An icon static takes the icon's own size.
            icon->setGeometry(QRect(rect.topLeft(), QSize(32, 32)));
            w = icon;
        } else {
            auto* label = new QLabel(this);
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
        auto* combo = new QComboBox(this);
        combo->setEditable((c.style & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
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

void CDialog::FillComboBoxes()
{
    for (const DlgControl& c : m_template.controls) {
        if (c.kind != ControlClass::ComboBox || c.initItems.empty())
            continue;
        auto* combo = GetDlgItemAs<QComboBox>(c.id);
        if (!combo)
            continue;
        QStringList items;
        for (const std::string& item : c.initItems)
            items << QString::fromStdString(item);
        if (c.style & CBS_SORT)
            items.sort(Qt::CaseInsensitive);
        combo->addItems(items);
        combo->setCurrentIndex(-1);  // nothing selected until the program selects it
    }
}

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
        if (!m_initDone) {
            m_initDone = true;
            ResolveOwner();
            const bool defaultFocus = OnInitDialog();
            if (defaultFocus) {
                if (QWidget* first = FirstTabStop())
                    first->setFocus(Qt::OtherFocusReason);
            }
        }
        forgetOpen(this);
        openDialogs().push_back(this);
        // A window that appears is painted whole, as it was never shown before.
        m_invalidRegion += rect();
    } else if (!visible) {
        forgetOpen(this);
    }
    QDialog::setVisible(visible);
}

QWidget* CDialog::FirstTabStop() const
{
    for (QWidget* w : m_tabStops) {
        if (w->isEnabled() && !w->isHidden())
            return w;
    }
    return nullptr;
}

bool CDialog::OnInitDialog()
{
    FillComboBoxes();
    UpdateData(false);
    return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx;
    dx.m_pDlgWnd = this;
    dx.m_bSaveAndValidate = saveAndValidate;
    DoDataExchange(&dx);
    return true;
}

void CDialog::OnOK()
{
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
    OnCommand(IDCANCEL, BN_CLICKED);
}

void CDialog::BindCommand(int id, Handler handler, int code)
{
    m_handlers[{id, code}] = std::move(handler);
}

bool CDialog::OnCommand(int id, int code)
{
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

void CDialog::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!plain)
            break;
        // Enter is the command of the focused push button, else of the default one.
        int id = m_defId ? m_defId : IDOK;
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            for (const auto& [controlId, w] : m_controls) {
                if (w == focused)
                    id = controlId;
            }
        }
        if (QWidget* target = GetDlgItem(id); target && !target->isEnabled())
            return;
        OnCommand(id, BN_CLICKED);
        return;
    }
    case Qt::Key_Escape:
        if (!plain)
            break;
        OnCommand(IDCANCEL, BN_CLICKED);
        return;
    default:
        // On a button or check box, which take no text, a mnemonic letter needs no Alt.
        if (plain && qobject_cast<QAbstractButton*>(focusWidget()) && IsMnemonic(event->key())) {
            QKeyEvent alt(QEvent::KeyPress, event->key(), Qt::AltModifier, event->text(),
                          event->isAutoRepeat());
            QApplication::sendEvent(focusWidget(), &alt);
            return;
        }
        break;
    }
    QDialog::keyPressEvent(event);
}

bool CDialog::IsMnemonic(int key) const
{
    for (const DlgControl& c : m_template.controls) {
        // An icon's text names its resource.
        if (c.kind == ControlClass::Static && (c.style & SS_TYPEMASK) == SS_ICON)
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(QString::fromStdString(c.text));
        if (!mnemonic.isEmpty() && mnemonic[0].key() == key)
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
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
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
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->setEditText(text);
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
    QWidget* w = GetDlgItem(id);
    return w ? w->geometry() : QRect();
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

// ---- painting ----

void CDialog::EnsureSurface()
{
    const int scale = surfaceScale(this);
    const QSize size = this->size() * scale;
    if (!m_surface.isNull() && m_surface.size() == size)
        return;
    m_surfacePainter.reset();
    m_surface = QImage(size, kPictureFormat);
    m_surface.setDevicePixelRatio(scale);
    m_surface.fill(dialogBkColor());
    m_shown.clear();
    m_drawn = QRegion();
    m_invalidRegion = rect();
    if (!m_inPaint)
        update();
}

const QImage& CDialog::Surface()
{
    EnsureSurface();
    return m_surface;
}

void CDialog::Invalidate(bool erase)
{
    InvalidateRect(rect(), erase);
}

void CDialog::InvalidateRect(const QRect& r, bool erase)
{
    if (erase)
        m_eraseRegion += r;
    m_invalidRegion += r;
    update(r);
}

QPainter& CDialog::SurfacePainter()
{
    if (!m_surfacePainter) {
        m_surfacePainter = std::make_unique<QPainter>(&m_surface);
        m_surfacePainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    return *m_surfacePainter;
}

CDialog::Drawing::Drawing(CDialog* wnd) : m_wnd(wnd)
{
    ++m_wnd->m_drawingDepth;
}

CDialog::Drawing::~Drawing()
{
    if (--m_wnd->m_drawingDepth > 0)
        return;
    m_wnd->m_surfacePainter.reset();
    // Inside paint handling the paint itself shows what it covers (see paintEvent).
    if (!m_wnd->m_inPaint && !m_wnd->m_drawn.isEmpty()) {
        m_wnd->update(m_wnd->m_drawn);
        m_wnd->m_drawn = QRegion();
    }
}

// Whether the surface already holds exactly the image's pixels at target (in logical pixels,
// each image pixel a block of scale x scale surface pixels).
bool CDialog::ShowsPicture(const QRect& target, const QImage& image) const
{
    const int scale = static_cast<int>(m_surface.devicePixelRatio());
    const QRect area(target.topLeft() * scale, target.size() * scale);
    if (image.format() != m_surface.format() || !m_surface.rect().contains(area))
        return false;
    const std::size_t rowBytes = std::size_t(image.width()) * sizeof(QRgb);
    const uchar* shownBits = m_surface.constBits() + std::size_t(area.top()) * m_surface.bytesPerLine();
    const uchar* wantedBits = image.constBits();
    for (int y = 0; y < area.height(); ++y) {
        const auto* shown = reinterpret_cast<const QRgb*>(shownBits + std::size_t(y) * m_surface.bytesPerLine()) + area.left();
        const auto* wanted = reinterpret_cast<const QRgb*>(wantedBits + std::size_t(y / scale) * image.bytesPerLine());
        if (scale == 1) {
            if (std::memcmp(shown, wanted, rowBytes) != 0)
                return false;
            continue;
        }
        for (int x = 0; x < area.width(); ++x) {
            if (shown[x] != wanted[x / scale])
                return false;
        }
    }
    return true;
}

void CDialog::ForgetShown(const QRect& area)
{
    std::erase_if(m_shown, [&area](const auto& entry) { return entry.second.rect.intersects(area); });
}

void CDialog::Default()
{
    EnsureSurface();
    if (m_eraseRegion.isEmpty())
        return;
    Drawing drawing(this);
    QPainter& painter = SurfacePainter();
    for (const QRect& r : m_eraseRegion) {
        painter.fillRect(r, dialogBkColor());
        ForgetShown(r);
    }
    m_eraseRegion = QRegion();
}

void CDialog::DrawPicture(const QPoint& topLeft, const QImage& image)
{
    if (image.isNull())
        return;
    EnsureSurface();
    const QRect target(topLeft, image.size());
    // Already showing: a clock tick redraws only its changed digits this way, and a click only
    // its new peg. Drawing over equal pixels would change none of them.
    const qint64 key = image.cacheKey();
    const std::uint64_t at = (std::uint64_t(std::uint32_t(topLeft.x())) << 32) | std::uint32_t(topLeft.y());
    if (const auto it = m_shown.find(at); it != m_shown.end() && it->second.key == key && it->second.rect == target)
        return;
    if (ShowsPicture(target, image)) {
        m_shown[at] = {target, key};
        return;
    }
    Drawing drawing(this);
    SurfacePainter().drawImage(target, image);
    ForgetShown(target);
    m_shown[at] = {target, key};
    // Inside paint handling only what the paint does not cover needs a note (a full repaint
    // would otherwise build a region of every picture).
    if (!m_inPaint || !m_paintBounds.contains(target))
        m_drawn += target;
}

void CDialog::OnPaint()
{
    Default();
}

void CDialog::paintEvent(QPaintEvent* event)
{
    const QRegion region = event->region();
    // Set first: a surface made here needs no paint of its own after this one.
    m_inPaint = true;
    EnsureSurface();
    // Only the window's own invalid areas need the handler. A control repainting itself (a
    // button pressed, a focus change) or pictures drawn outside paint handling only need the
    // surface shown; running the handler for them would draw the whole window again.
    if (region.intersects(m_invalidRegion)) {
        m_invalidRegion = QRegion();
        m_drawn = QRegion();
        m_paintBounds = region.rectCount() == 1 ? region.boundingRect() : QRect();
        OnPaint();
        m_paintBounds = QRect();
    }
    m_inPaint = false;
    // Drawn by the handler outside what this paint shows: shown by another paint.
    const QRegion elsewhere = m_drawn - region;
    m_drawn = QRegion();
    if (!elsewhere.isEmpty())
        update(elsewhere);

    // Only what this paint covers: a tick shows a few digits, not the whole surface.
    const qreal scale = m_surface.devicePixelRatio();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) {
        const QRect source(QPointF(r.topLeft() * scale).toPoint(), QSizeF(r.size() * scale).toSize());
        painter.drawImage(r.topLeft(), m_surface, source);
    }
}

bool CDialog::IsIconic() const
{
    return isMinimized();
}

// ---- timers ----

int CDialog::SetTimer(int id, int milliseconds)
{
    if (id == 0 || milliseconds < 0)
        return 0;
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        // Delivered through the event queue, like any other message: a handler that runs a
        // modal loop (the loss dialog opened on a tick) then still gets the later ticks, which a
        // timer never delivers while its own signal is being handled.
        connect(
            timer, &QTimer::timeout, this,
            [this, id, t = timer] {
                const auto it = m_timers.find(id);
                if (it != m_timers.end() && it->second == t && t->isActive())
                    OnTimer(id);
            },
            Qt::QueuedConnection);
    }
    timer->start(milliseconds);
    return id;
}

bool CDialog::KillTimer(int id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    // OnTimer may kill its own timer: stop it now, delete it once its signal has returned.
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
    return true;
}

void CDialog::OnTimer(int) {}

// ---- help ----

void CDialog::WinHelp(unsigned long dwData, int command)
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    HelpEngine* engine = helpEngine();
    const bool ok = engine && engine->request(this, command, dwData);
    // Back to the normal cursor before the box, so the box is not shown busy.
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        AfxMessageBox(QStringLiteral("Failed to launch help."), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace fw
