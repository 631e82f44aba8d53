#include "platform/graphics/font.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QThreadStorage>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>

#include "platform/graphics/device.h"
#include "platform/kernel/code_page.h"
#include "platform/kernel/lookup.h"

namespace gfx {

struct Font::Face {
    FontSpec definition;
    FontMetrics metrics;
    std::array<quint32, 256> glyphs;
};

namespace {

struct Family {
    std::string_view name;
    const char* hostName;
    bool listed;
};

constexpr Family FAMILIES[] = {
    {"Helvetica", "Liberation Sans", true},   {"Times New Roman", "Liberation Serif", true},
    {"Courier", "Liberation Mono", true},     {"Tms Rmn", "Liberation Serif", false},
    {"System VIO", "Liberation Mono", false},
};

constexpr int POINTS_PER_INCH = 72;
// Larger sizes are a printer's twips, or large enough to need no help.
constexpr int LARGEST_HINTED_SIZE = 48;

struct FaceName {
    std::string_view family;
    bool italic;
    bool bold;
};

bool takeSuffix(std::string_view& text, std::string_view suffix) {
    if (!text.ends_with(suffix)) return false;
    text.remove_suffix(suffix.size());
    return true;
}

FaceName splitFaceName(std::string_view name) {
    const bool italic = takeSuffix(name, " Italic");
    const bool bold = takeSuffix(name, " Bold");
    return {name, italic, bold};
}

const Family* findFamily(std::string_view name) {
    return kernel::findEntry(FAMILIES, name, &Family::name);
}

// Control characters show as blanks, and the soft hyphen, which the host would hide, as a hyphen.
QChar shownCharacter(int code) {
    const QChar character(kernel::cp850ToUnicode(static_cast<char>(code)));
    if (character.category() == QChar::Other_Control) return u' ';
    return character == QChar::SoftHyphen ? u'-' : character;
}

Font::Face measure(const FontSpec& definition) {
    if (!qGuiApp) throw std::logic_error("a font was used before the window system was started");
    const QRawFont font = QRawFont::fromFont(toQt(definition));
    QString characters;
    for (int code = 0; code < 256; ++code) characters += shownCharacter(code);
    const QList<quint32> glyphs = font.glyphIndexesForString(characters);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);

    Font::Face face{definition, {}, {}};
    FontMetrics& metrics = face.metrics;
    for (qsizetype code = 0; code < advances.size(); ++code) {
        face.glyphs[code] = glyphs[code];
        metrics.advances[code] = qRound(advances[code].x());
    }
    metrics.maxAscender = static_cast<int>(std::ceil(font.ascent()));
    metrics.maxDescender = static_cast<int>(std::ceil(font.descent()));
    metrics.maxBaselineExtent = metrics.maxAscender + metrics.maxDescender;
    return face;
}

// Each face is measured once, outside the lock of the table, so that threads that want different faces measure them
// side by side, and one that wants a face being measured waits for it.
struct FaceEntry {
    std::once_flag measured;
    Font::Face face;
};

const Font::Face& faceFor(const FontSpec& definition) {
    static std::mutex mutex;
    static auto& faces = *new std::map<std::pair<std::string, int>, FaceEntry>;  // threads may outlive main
    FaceEntry* entry = nullptr;
    {
        const std::lock_guard lock(mutex);
        entry = &faces[{definition.faceName, definition.size}];
    }
    std::call_once(entry->measured, [&] { entry->face = measure(definition); });
    return entry->face;
}

// The host's font engines must stay on the thread that made them.
const QRawFont& rawFontFor(const Font::Face& face) {
    static auto& perThread = *new QThreadStorage<std::map<const Font::Face*, QRawFont>>;
    auto [entry, isNew] = perThread.localData().try_emplace(&face);
    if (isNew) entry->second = QRawFont::fromFont(toQt(face.definition));
    return entry->second;
}

}  // namespace

std::vector<FontInfo> queryFonts(std::string_view faceName) {
    const FaceName name = splitFaceName(faceName);
    const Family* family = findFamily(name.family);
    if (!family || !family->listed) return {};
    return {{.faceName = std::string(faceName)}};
}

FontSpec parseFontName(std::string_view name) {
    int points = 0;
    std::from_chars(name.data(), name.data() + name.size(), points);
    FontSpec definition;
    if (points > 0) definition.size = qRound(double(points) * SCREEN_DPI / POINTS_PER_INCH);
    definition.faceName = name.substr(name.find('.') + 1);
    return definition;
}

QFont toQt(const FontSpec& definition) {
    const FaceName name = splitFaceName(definition.faceName);
    const Family* family = findFamily(name.family);
    QFont font(QString::fromLatin1((family ? family : FAMILIES)->hostName));
    font.setPixelSize(std::max(definition.size, 1));
    font.setBold(name.bold);
    font.setItalic(name.italic);
    font.setKerning(false);
    font.setHintingPreference(definition.size <= LARGEST_HINTED_SIZE ? QFont::PreferFullHinting
                                                                     : QFont::PreferNoHinting);
    return font;
}

Font::Font(const FontSpec& definition)
    : face_(&faceFor(definition)),
      metrics_(&face_->metrics),
      underline_(definition.underline),
      strikeout_(definition.strikeout) {}

void drawGlyphs(QPainter& painter, QPoint baseline, const Font& font, std::string_view text) {
    // The host's glyph positions overflow far outside the picture, so only what can be seen is handed over.
    const QRect visible = painter.worldTransform().inverted().mapRect(painter.window());
    const int slack = font.metrics().maxBaselineExtent * 2;
    if (baseline.y() < visible.top() - slack || baseline.y() > visible.bottom() + slack) return;

    QList<quint32> glyphs;
    QList<QPointF> positions;
    int x = baseline.x();
    for (char character : text) {
        if (x > visible.right() + slack) break;
        if (x >= visible.left() - slack) {
            glyphs.append(font.face().glyphs[static_cast<unsigned char>(character)]);
            positions.append(QPoint(x, baseline.y()));
        }
        x += font.advance(character);
    }
    if (glyphs.isEmpty()) return;

    QGlyphRun run;
    run.setRawFont(rawFontFor(font.face()));
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun({}, run);
}

}  // namespace gfx
