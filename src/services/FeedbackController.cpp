/*
 * Builds the feedback form once, hands its widgets to a Mailer and centres the window on the
 * primary screen. The send button and the Escape shortcut both lead into the Mailer, which posts
 * the form or hides the window. Hiding destroys nothing, so showWindow can be called again at any
 * time.
 */
#include "FeedbackController.h"

#include "Mailer.h"
#include "ui_Vozavidadi.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>

namespace vellumo {

FeedbackController::FeedbackController(Defaults &defaults, AlertPort &alerts, QObject *parent)
    : QObject(parent)
    , m_window(std::make_unique<QWidget>())
    , m_ui(std::make_unique<Ui::Vozavidadi>())
{
    m_ui->setupUi(m_window.get());
    m_mailer = new Mailer(defaults, alerts,
                          {m_ui->text, m_ui->absender, m_ui->empfaenger, m_ui->thanks, m_ui->betreff, m_ui->indicator,
                           m_window.get()},
                          this);
    connect(m_ui->sendButton, &QPushButton::clicked, m_mailer, [this] { m_mailer->send(m_ui->sendButton); });
    // Escape puts the form away as it is; it is there again next time.
    connect(new QShortcut(QKeySequence::Cancel, m_window.get()), &QShortcut::activated, m_mailer,
            [this] { m_mailer->closeWindow(); });
    // Has to follow setupUi, because it hides two widgets that setupUi creates.
    m_mailer->awakeFromNib();
    windowDidLoad();
}

// Defined here, where Ui::Vozavidadi is a complete type; the unique_ptr cannot delete it from the
// header's forward declaration.
FeedbackController::~FeedbackController() = default;

void FeedbackController::windowDidLoad()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_window->move(frame.topLeft());
    }
}

void FeedbackController::showWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace vellumo
