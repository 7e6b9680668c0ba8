/*
 * Fills four arrays with made-up records of the kinds the application stores, and root() puts them
 * into one dictionary ready for archiving. Nothing depends on the clock or on a random seed taken
 * at run time: texts come from one generator with a fixed seed, dates count from a fixed moment,
 * and shelf entries are worked out from their index. Texts are drawn in build order from that
 * shared generator, so adding, removing or reordering a draw changes the texts that follow.
 * Pictures use a generator of their own for each entry and leave that sequence alone.
 */
#include "LargeLibrary.h"

#include "Archiv.h"
#include "Email.h"
#include "File.h"
#include "Mailbox.h"
#include "Picture.h"
#include "Recent.h"
#include "RecordClasses.h"

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

namespace vellumo::bench {

namespace {

// Picked from at random by prose() and by index for tags and shelf names, so changing the order or
// number of the 32 words changes the library and makes its figures incomparable with earlier ones.
// The accented words keep the texts from being pure ASCII.
const QStringList words{"clipboard", "snippet", "the",     "of",    "archive", "window", "group",  "text",
                        "paste",     "copy",    "and",     "file",  "shelf",   "recent", "syntax", "colour",
                        "Grüße",     "naïve",   "résumé",  "a",     "to",      "in",     "is",     "with",
                        "function",  "return",  "const",   "value", "list",    "key",    "date",   "path"};

// Adds words until the length is reached, then cuts to exactly that many UTF-16 units, possibly
// inside a word. The longest step is a nine-letter word with ".\n", 11 units, so the 16 spare ones
// spare the string a reallocation.
QString prose(QRandomGenerator &random, int length)
{
    QString s;
    s.reserve(length + 16);
    while (s.size() < length) {
        s += words.at(random.bounded(int(words.size())));
        s += random.bounded(12) == 0 ? QStringLiteral(".\n") : QStringLiteral(" ");
    }
    s.truncate(length);
    return s;
}

// A thumbnail-like picture, different for every entry.
PictureRef thumbnail(int i)
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 128, 128);
    // The hues repeat every 360 entries: 10 and 370 both start at hue 10 and end at 100. The
    // circles below, seeded by the entry's index, are what keep such pictures apart.
    g.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 250));
    g.setColorAt(1, QColor::fromHsv((i * 37 + 90) % 360, 200, 120));
    p.setBrush(g);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawRoundedRect(QRectF(8, 4, 112, 120), 8, 8);
    QRandomGenerator random(quint32(i + 1));
    for (int k = 0; k < 12; ++k) {
        p.setBrush(QColor::fromHsv(random.bounded(360), 160, 230, 160));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(16 + random.bounded(96), 16 + random.bounded(96)), 4 + random.bounded(20),
                      4 + random.bounded(20));
    }
    p.setPen(QPen(QColor(250, 250, 250, 200), 1));
    // Eleven lines like text on a page. For entry 0 the first is at y = 20 and ends at x = 20 +
    // 260 % 88 = 104, inside the card's right edge at 120.
    for (int y = 20 + (i % 7); y < 118; y += 9)
        p.drawLine(QPointF(20, y), QPointF(20 + ((y * 13 + i) % 88), y));
    // The painter must let go of the image before it is turned into a picture.
    p.end();
    return Picture::fromImage(image);
}

// The base is in UTC, so the machine's time zone does not shift the dates.
QDateTime at(qint64 secondsAfter) { return QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC).addSecs(secondsAfter); }

} // namespace

// ArchiveBench.cpp looks up "files" in the archive it reads back, so the keys matter beyond this
// function.
DictionaryRef LargeLibrary::root() const
{
    return DictionaryObject::make(
        {{"mailboxes", mailboxes}, {"archives", archives}, {"files", files}, {"recents", recents}});
}

LargeLibrary buildLargeLibrary()
{
    registerRecordClasses();
    QRandomGenerator random(20240101);
    LargeLibrary lib{ArrayObject::make(), ArrayObject::make(), ArrayObject::make(), ArrayObject::make()};

    for (int i = 0; i < 999; ++i) {
        auto clipping = Mailbox::make();
        const QString text = prose(random, 2048);
        const auto p = clipping->properties();
        p->set("title", text.left(75));
        p->set("date", at(i * 60));
        p->set("body", text);
        p->set("bodystring", text);
        // One named picture for all clippings, whereas the files further down each get their own.
        p->set("image", Picture::named(QStringLiteral("clippingImage")));
        lib.mailboxes->append(Value(clipping));
    }

    for (int g = 0; g < 50; ++g) {
        auto group = Archiv::make();
        group->properties()->set("title", QStringLiteral("Group %1").arg(g));
        group->properties()->set("date", at(g * 3600));
        for (int s = 0; s < 40; ++s) {
            auto snippet = Email::make();
            // Between 200 and 1399 characters. The length is drawn from the same generator as the
            // words.
            const QString text = prose(random, 200 + random.bounded(1200));
            const auto p = snippet->properties();
            p->set("title", QStringLiteral("Snippet %1.%2 %3").arg(g).arg(s).arg(text.left(20)));
            p->set("date", at(g * 3600 + s));
            p->set("body", text);
            p->set("bodystring", text);
            // On for s = 0, 3, ... 39, which is 14 of the 40 snippets in a group.
            p->set("syntax", s % 3 == 0 ? "1" : "");
            snippet->setTags(ArrayObject::fromStrings({words.at(s % words.size()), words.at((s + g) % words.size())}));
            group->emails()->append(Value(snippet));
        }
        lib.archives->append(Value(group));
    }

    // Draws nothing at random. Entry 10 in Documents becomes "and report 10" with the path
    // /home/user/Documents/and report 10.pdf, the size "20 KB" and keep "1".
    auto fillShelfEntry = [&](const std::shared_ptr<Record> &entry, int i, const QString &folder) {
        const auto p = entry->properties();
        const QString name = QStringLiteral("%1 report %2").arg(words.at(i % words.size())).arg(i);
        p->set("date", at(100000 + i * 30));
        p->set("title", name);
        p->set("path", QStringLiteral("/home/user/%1/%2.pdf").arg(folder, name));
        p->set("kind", "PDF document");
        p->set("size", QStringLiteral("%1 KB").arg(10 + i % 900));
        p->set("created", at(i * 7));
        p->set("modified", at(i * 11));
        p->set("keep", i % 10 == 0 ? "1" : "0");
    };
    for (int i = 0; i < 1000; ++i) {
        auto file = File::make();
        fillShelfEntry(file, i, QStringLiteral("Documents"));
        // Set here and not in the shared helper, so the recent entries carry no picture.
        file->properties()->set("image", thumbnail(i));
        file->setTags(ArrayObject::fromStrings({QStringLiteral("work")}));
        lib.files->append(Value(file));
    }
    for (int i = 0; i < 999; ++i) {
        auto recent = Recent::make();
        fillShelfEntry(recent, i, QStringLiteral("Recent"));
        lib.recents->append(Value(recent));
    }
    return lib;
}

} // namespace vellumo::bench
