// SPDX-License-Identifier: MIT
#pragma once

// CDialog: a modal dialog built from a template, with the classic life cycle and dialog
// manager rules (default push button, Enter and Escape, Tab order, owner and modality), data
// exchange with its controls, and a retained drawing surface for pictures.
//
// Subclassing: construct with the template (and usually no parent: the dialog is then owned by
// the topmost open dialog). Override OnInitDialog (call the base first: it fills combo boxes,
// moves the members into the controls and, for a DS_CENTER template, centres the window), DoDataExchange, OnOK/OnCancel, OnClose. Bind control
// notifications with BindCommand(id, handler[, BN_DOUBLECLICKED]) in the constructor, or
// override OnCommand for full control; unbound IDOK and IDCANCEL clicks reach OnOK and OnCancel.
//
// Painting: the window keeps a surface (an image of its client area) that erasing and
// DrawBitmapAt draw into; a paint event runs OnPaint when it covers an area the window made
// invalid, and then shows the surface. As on the classic platform, a picture lasts until that
// part of the window is erased: Invalidate(true) marks an area for erasing, and Default(), called
// first in OnPaint, erases it to the dialog colour. Only the window's own invalid areas (and a
// new surface, and showing the window) run OnPaint: a paint caused by a control (a button
// pressed, a focus change) or by pictures drawn outside paint handling only shows the surface.
// A picture drawn where the surface already shows exactly its pixels draws nothing.
//
// Where each part lives: the life cycle, commands and controls in dialog.cpp; the controls are
// made by templatebuilder.cpp; keys in dialogkeys.cpp (mnemonic text rules in mnemonics.cpp);
// data exchange in dataexchange.cpp; painting in dialogpaint.cpp over the RetainedSurface
// (retainedsurface.cpp); timers in dialogtimers.cpp; help requests in dialoghelp.cpp; the list
// of open dialogs in opendialogs.cpp.

#include "framework/dialogtemplate.h"
#include "framework/templatebuilder.h"
#include "framework/opendialogs.h"
#include "framework/retainedsurface.h"

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QTimer;

namespace fw {

class CDialog;

// The windows of this program are all dialogs.
using CWnd = CDialog;

struct CDataExchange {
    CDialog* m_pDlgWnd = nullptr;
    bool m_bSaveAndValidate = false;  // true: controls to members
};

// Check box id <-> check state 0, 1 or 2. Towards the box a value outside 0..2 first becomes 0.
void DDX_Check(CDataExchange* pDX, int id, std::int16_t& value);
// Combo box id <-> index of the selected entry; -1 when nothing is selected.
void DDX_CBIndex(CDataExchange* pDX, int id, std::int16_t& index);

// Paints bitmap resource bitmapId whole, at its own pixel size, with its top-left on the
// top-left of control anchorId of wnd, onto the window's own surface (never cut to the anchor).
// A bitmap that does not exist draws nothing.
void DrawBitmapAt(CWnd* wnd, int anchorId, int bitmapId);

// The topmost open (visible) dialog of the program, or nullptr when none is open.
CDialog* topmostDialog();

class CDialog : public QDialog {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    explicit CDialog(const DlgTemplate& tmpl, QWidget* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog in its own modal loop; returns the value given to EndDialog.
    int DoModal();
    void EndDialog(int result);

    // The control with that template id, or nullptr (always for IDC_STATIC). An anchor (an
    // empty static text) is only a place in the template until it is asked for here.
    QWidget* GetDlgItem(int id) const;
    template <class T>
    T* GetDlgItemAs(int id) const { return qobject_cast<T*>(GetDlgItem(id)); }
    void SetDlgItemText(int id, const QString& text);
    QString GetDlgItemText(int id) const;
    // A control's rectangle in the dialog's client area, in logical pixels; an anchor's place.
    // An empty rectangle when the template has no control of that id.
    QRect ControlRect(int id) const;
    // The same, and whether the template has a control of that id; makes no widget.
    bool FindControlRect(int id, QRect& rect) const;

    // Moves data between members and controls; false only when validation fails (never here).
    bool UpdateData(bool saveAndValidate = true);

    // Centres over the owner (or the screen when there is none), kept inside the screen.
    void CenterWindow();

    void Invalidate(bool erase = true);
    void InvalidateRect(const QRect& rect, bool erase = true);
    // Erases the areas invalidated with erase to the dialog colour; call first in OnPaint.
    void Default();
    // Draws an image on the surface at logical position topLeft, each image pixel one logical
    // pixel, never smoothed. Shown at once outside paint handling, with this paint inside it.
    void DrawPicture(const QPoint& topLeft, const QImage& image);
    // The retained surface, at the window's device pixel ratio.
    const QImage& Surface();

    // Groups drawing (a whole refresh of a board): one painter on the surface, and one request
    // to show the union of what was drawn, made when the outermost group ends. Nests.
    class Drawing {
    public:
        explicit Drawing(CDialog* wnd);
        ~Drawing();
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;

    private:
        CDialog* m_wnd;
    };

    bool IsIconic() const;

    // A repeating timer delivered to OnTimer(id). Returns id, or 0 when no timer was made.
    int SetTimer(int id, int milliseconds);
    bool KillTimer(int id);

    // A help request on behalf of this window; failure is reported in a message box.
    void WinHelp(unsigned long dwData, int command);

    // Binds a control's notification (BN_CLICKED or BN_DOUBLECLICKED) to a handler.
    void BindCommand(int id, Handler handler, int code = BN_CLICKED);

    // Dispatches a command as a click or key would: bound handler, else IDOK/IDCANCEL defaults.
    virtual bool OnCommand(int id, int code = BN_CLICKED);

    const DlgTemplate& Template() const { return m_template; }
    int DefaultButtonId() const { return m_defId; }

    void setVisible(bool visible) override;

protected:
    // Runs once, before the dialog is first shown. Return true to put the focus on the first
    // control with a tab stop; false when the dialog set the focus itself.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();
    // The window's Close command (title bar, Alt+F4); by default the IDCANCEL command.
    virtual void OnClose();
    virtual void OnPaint();
    virtual void OnTimer(int id);

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ResolveOwner();
    void EnsureSurface();
    // The client area, in the window's own coordinates less clientOrigin: below the program's
    // own title bar where it draws one (titlebar.h), else the whole window.
    QRect ClientRect() const;
    QWidget* FirstTabStop() const;

    DlgTemplate m_template;
    bool m_explicitParent = false;
    bool m_initDone = false;
    int m_defId = 0;
    // The widgets of the template, by id; an anchor's is made when first asked for.
    mutable BuiltControls m_controls;
    std::vector<QWidget*> m_tabStops;
    std::map<std::pair<int, int>, Handler> m_handlers;
    std::map<int, QTimer*> m_timers;  // children of the dialog
    RetainedSurface m_surface;
    QPoint m_clientOrigin;  // where the client area starts in the window
};

} // namespace fw
