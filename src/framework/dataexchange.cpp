// SPDX-License-Identifier: MIT
// Data exchange: members to controls and back, as a dialog's DoDataExchange lists them.
#include "framework/dialog.h"

#include <QCheckBox>
#include <QComboBox>

namespace fw {

// Saving maps the box to 0, 1 or 2 (partial); loading first resets an out-of-range member to 0 in
// place, so the member and the box agree afterwards.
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

// Saving stores -1 when nothing is selected; loading an index outside 0..count-1 clears the
// selection instead of picking an item.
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

void CDialog::DoDataExchange(CDataExchange*) {}

// Returns true whatever DoDataExchange does, so OnOK's validation check never keeps the dialog
// open through this method.
bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx;
    dx.m_pDlgWnd = this;
    dx.m_bSaveAndValidate = saveAndValidate;
    DoDataExchange(&dx);
    return true;
}

} // namespace fw
