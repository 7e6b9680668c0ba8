#pragma once

#include "Defaults.h"
#include "ListController.h"
#include "ScriptedActivationPort.h"
#include "WindowPresenter.h"
#include "ZoomAnimator.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace vellumo {

// A main window as small as the presenter needs: the toggle and close controls,
// four search fields and four keep-open toggles, the list shown on each tab, and
// the four lists whose first entry an opening selects, each with three entries
// and the last one selected.
struct WindowFixture {
    WindowFixture()
        : defaults(dir.filePath(QStringLiteral("Vellumo.plist")))
    {
        window.setWindowTitle(QStringLiteral("Vellumo"));
        window.resize(400, 300);
        auto *layout = new QVBoxLayout(&window);
        toggleButton = new QPushButton(QStringLiteral("Hide"), &window);
        closeButton = new QPushButton(QStringLiteral("Close"), &window);
        layout->addWidget(toggleButton);
        layout->addWidget(closeButton);
        for (int tab = 0; tab < 4; ++tab) {
            auto *field = new QLineEdit(&window);
            field->setObjectName(QStringLiteral("search%1").arg(tab));
            layout->addWidget(field);
            searchFields << field;
            auto *toggle = new QCheckBox(QStringLiteral("Keep open"), &window);
            layout->addWidget(toggle);
            keepOpen << toggle;
            auto *tabList = new QListWidget(&window);
            tabList->addItems({QStringLiteral("newest"), QStringLiteral("middle"), QStringLiteral("oldest")});
            layout->addWidget(tabList);
            tabLists << tabList;
            auto *list = new ListController(&window);
            list->setContent(ArrayObject::make({Value("newest"), Value("middle"), Value("oldest")}));
            list->setSelectionIndex(2);
            lists << list;
        }
        zoom.setDuration(120);
        presenter = std::make_unique<WindowPresenter>(
            defaults, zoom, activation, WindowPresenter::Outlets{&window, closeButton, searchFields, lists, tabLists});
        // As the interface connects them.
        QObject::connect(toggleButton, &QPushButton::clicked, [this] { presenter->toggleWindowAction(toggleButton); });
        QObject::connect(closeButton, &QPushButton::clicked, [this] { presenter->closeWindow(closeButton); });
    }

    // The window as the user leaves it: shown at once, in front.
    bool showInFront()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QTemporaryDir dir;
    Defaults defaults;
    ZoomAnimator zoom;
    ScriptedActivationPort activation;
    QWidget window;
    QPushButton *toggleButton = nullptr;
    QPushButton *closeButton = nullptr;
    QList<QLineEdit *> searchFields;
    QList<QAbstractButton *> keepOpen;
    QList<ListController *> lists;
    QList<QWidget *> tabLists;
    std::unique_ptr<WindowPresenter> presenter;
};

} // namespace vellumo
