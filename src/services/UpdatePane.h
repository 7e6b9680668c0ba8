#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace vellumo {

class WqUpdateChecker;

// The preferences window's Update pane: whether to check at start-up, and a
// button that checks now.
class UpdatePane final : public QWidget {
    Q_OBJECT
public:
    // Becomes the checker's prefsButton; set it up before awakeFromNib runs.
    explicit UpdatePane(WqUpdateChecker &checker, QWidget *parent = nullptr);

    QCheckBox *checkAtStartupBox() const { return m_checkBox; }
    QPushButton *checkNowButton() const { return m_checkNow; }

private:
    QCheckBox *m_checkBox = nullptr;
    QPushButton *m_checkNow = nullptr;
};

} // namespace vellumo
