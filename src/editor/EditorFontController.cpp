/*
 * Runs a small tool window that shows and changes the font settings for snippets. The settings are
 * the shared state: the check box and the font dialog write to them, and observers bring the check
 * box and the label up to date. Showing the hidden window starts a short timer, whose tick clicks
 * the button and so opens the dialog.
 */
#include "EditorFontController.h"

#include "Defaults.h"
#include "FontResolver.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace vellumo {

namespace {

constexpr int clickDelayMs = 100;
const QString fontKey = QStringLiteral("prefsFont");
const QString sizeKey = QStringLiteral("prefsSize");
const QString useKey = QStringLiteral("prefsUseCustomFont");

} // namespace

EditorFontController::EditorFontController(Defaults &defaults, QWidget *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_presWindow(new QWidget(parent, Qt::Tool))
{
    m_presWindow->setObjectName(QStringLiteral("EditorFont"));
    m_presWindow->setWindowTitle(tr("Snippet Font"));
    m_presWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(m_presWindow);
    auto *use = new QCheckBox(tr("Show coloured snippets in this font"), m_presWindow);
    use->setObjectName(QStringLiteral("useCustomFont"));
    // Set before toggled is connected, so that loading the stored value does not write it back.
    use->setChecked(m_defaults.boolean(useKey));
    connect(use, &QCheckBox::toggled, this, [this](bool on) { m_defaults.set(useKey, on); });
    // Setting the check box to the state it already has emits nothing, so the two directions do
    // not chase each other.
    m_defaults.observe(useKey, use, [this, use] { use->setChecked(m_defaults.boolean(useKey)); });
    m_fontName = new QLabel(m_presWindow);
    m_button = new QPushButton(tr("Choose Font…"), m_presWindow);
    m_button->setObjectName(QStringLiteral("button"));
    layout->addWidget(use);
    layout->addWidget(m_fontName);
    layout->addWidget(m_button);
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (!m_fontPanel) {
            m_fontPanel = new QFontDialog(m_presWindow);
            m_fontPanel->setObjectName(QStringLiteral("fontPanel"));
            connect(m_fontPanel, &QFontDialog::fontSelected, this, &EditorFontController::changeFont);
        }
        QFont current = FontResolver::fixedWidth(m_defaults.string(fontKey));
        // A size outside 1 to 1000 is passed over, and the font keeps the size it came with.
        if (const qint64 size = m_defaults.integer(sizeKey); size > 0 && size <= 1000)
            current.setPointSize(int(size));
        m_fontPanel->setCurrentFont(current);
        m_fontPanel->show();
        m_fontPanel->raise();
    });
    m_defaults.observe(fontKey, m_fontName, [this] { showCurrentFont(); });
    m_defaults.observe(sizeKey, m_fontName, [this] { showCurrentFont(); });
    // Fills the label before windowDidLoad, whose adjustSize measures it.
    showCurrentFont();
    windowDidLoad();
    awakeFromNib();
}

EditorFontController::~EditorFontController() = default;

// Shows the stored family name, even where another font is drawn because that family is not
// installed.
void EditorFontController::showCurrentFont()
{
    m_fontName->setText(tr("%1, %2 points").arg(m_defaults.string(fontKey)).arg(m_defaults.integer(sizeKey)));
}

void EditorFontController::windowDidLoad()
{
    m_presWindow->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = m_presWindow->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        m_presWindow->move(frame.topLeft());
    }
    // Changing a window flag hides a visible window, so this belongs before show().
    m_presWindow->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

void EditorFontController::awakeFromNib()
{
    windowDidLoad();
    QTimer::singleShot(clickDelayMs, this, &EditorFontController::tick);
}

void EditorFontController::tick()
{
    // m_presWindow turns null if its parent deletes it, and the button goes with it; the check
    // then stops before the click.
    if (m_button && m_presWindow && m_presWindow->isVisible())
        m_button->click();
}

void EditorFontController::showWindow()
{
    // Read before show(), which would make it false every time. A window already on screen is only
    // raised, with no new click.
    const bool first = !m_presWindow->isVisible();
    m_presWindow->show();
    m_presWindow->raise();
    m_presWindow->activateWindow();
    if (first)
        QTimer::singleShot(clickDelayMs, this, &EditorFontController::tick);
}

void EditorFontController::changeFont(const QFont &chosen)
{
    QFont font = chosen;
    if (font.family().isEmpty())
        font = QGuiApplication::font();
    m_defaults.set(fontKey, font.family());
    // pointSizeF is -1 for a font sized in pixels: one of 13 pixels is stored as 13.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize());
    m_defaults.set(sizeKey, size);
}

} // namespace vellumo
