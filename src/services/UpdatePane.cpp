/*
 * Lays out a check box and a button and connects both to the update checker. The box is filled
 * from the checker once, at construction; after that, the user's clicks flow from the pane to the
 * checker.
 */
#include "UpdatePane.h"

#include "Localized.h"
#include "WqUpdateChecker.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vellumo {

UpdatePane::UpdatePane(WqUpdateChecker &checker, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("updatePane"));
    auto *layout = new QVBoxLayout(this);
    m_checkBox = new QCheckBox(localized("&Check for a newer version at start-up"), this);
    m_checkBox->setObjectName(QStringLiteral("prefsButton"));
    m_checkBox->setChecked(checker.checkAtStartup());
    layout->addWidget(m_checkBox);
    auto *note = new QLabel(localized("Vellumo looks at most once a day, and only tells you when there is a newer version."), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_checkNow = new QPushButton(localized("Check &Now"), this);
    m_checkNow->setObjectName(QStringLiteral("checkNow"));
    row->addWidget(m_checkNow);
    layout->addLayout(row);
    // Takes up the spare height, which keeps the controls together at the top of the pane.
    layout->addStretch(1);

    checker.prefsButton = m_checkBox;
    // clicked, not toggled: only the user's change resets the last check time.
    connect(m_checkBox, &QCheckBox::clicked, &checker, [&checker, this] { checker.takeBoolFromObject(m_checkBox); });
    // The checker is the connection's context, so a click does nothing once it is destroyed. The
    // captured pane is no risk in the other direction, since the button is its child and goes with
    // it.
    connect(m_checkNow, &QPushButton::clicked, &checker, [&checker, this] { checker.checkForUpdates(m_checkNow); });
}

} // namespace vellumo
