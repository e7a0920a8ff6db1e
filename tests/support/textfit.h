// SPDX-License-Identifier: MIT
#pragma once

// Whether the texts of a built dialog fit their boxes in the dialog font: labels word-wrapped
// within their rectangle, buttons, check boxes and group-box captions on one line. Returns one
// line per text that does not fit; empty when all do. For any dialog's tests.

#include "framework/dialog.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>

namespace testing_fit {

inline QString withoutMnemonics(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline QStringList textOverflows(const fw::CDialog& dialog)
{
    QStringList problems;
    auto report = [&problems](const QString& what, const QString& text, QSize need, QSize box) {
        if (need.width() > box.width() || need.height() > box.height())
            problems << QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
                            .arg(what, text).arg(need.width()).arg(need.height()).arg(box.width()).arg(box.height());
    };
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QFontMetrics fm(w->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            if (text.isEmpty())
                continue;
            // Every word must fit a line, and the wrapped lines the height.
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                report(QStringLiteral("word of label"), word, QSize(fm.horizontalAdvance(word), 0), label->size());
            const QRect need = fm.boundingRect(QRect(0, 0, label->width(), 10000),
                                               int(label->alignment()) | Qt::TextWordWrap, text);
            report(QStringLiteral("label"), text, need.size(), label->size());
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            const QString text = withoutMnemonics(check->text());
            const int indicator = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, check)
                + check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, check);
            report(QStringLiteral("check box"), text, QSize(indicator + fm.horizontalAdvance(text), fm.height()),
                   check->size());
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            const QString text = withoutMnemonics(button->text());
            // Room for the frame and bevel on each side.
            report(QStringLiteral("button"), text, QSize(fm.horizontalAdvance(text) + 8, fm.height() + 4),
                   button->size());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            const QString text = withoutMnemonics(group->title());
            report(QStringLiteral("group box"), text, QSize(fm.horizontalAdvance(text) + 16, fm.height()),
                   group->size());
        }
    }
    return problems;
}

} // namespace testing_fit
