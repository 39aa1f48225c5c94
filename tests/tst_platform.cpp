#include "WaveHeader.h"
#include "platform/linux/LinuxSystemServices.h"
#include "platform/standins/KeyboardLayouts.h"
#include "platform/standins/PointerMath.h"
#include "platform/standins/WaveSound.h"
#include "platform/standins/WindowMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <sndfile.h>

#include <cmath>

using namespace Qt::StringLiterals;

using namespace sys;

namespace {

// libsndfile over bytes in memory: the reference that the program's own decoder is
// held to, and the encoder of sounds in every layout the decoder reads.
struct MemoryFile {
    // Borrowed, not owned: the array must stay alive until sf_close has returned, since closing a
    // written file can still go back and complete its header.
    QByteArray* bytes;
    // One position serves reading, writing and seeking, as in an ordinary file.
    sf_count_t position = 0;
};

// The callbacks capture nothing, so they convert to the plain C function pointers libsndfile asks
// for; their state arrives through the user pointer, which must be the MemoryFile given to
// sf_open_virtual.
SF_VIRTUAL_IO memoryIo()
{
    SF_VIRTUAL_IO io{};
    io.get_filelen
        = [](void* f) -> sf_count_t { return static_cast<MemoryFile*>(f)->bytes->size(); };
    io.seek = [](sf_count_t offset, int whence, void* user) -> sf_count_t {
        auto* f = static_cast<MemoryFile*>(user);
        const sf_count_t base = whence == SEEK_CUR ? f->position
            : whence == SEEK_END                   ? f->bytes->size()
                                                   : 0;
        // A seek before the start stops at 0. A seek past the end is kept as asked, and read copes
        // with it.
        f->position = std::max<sf_count_t>(0, base + offset);
        return f->position;
    };
    io.read = [](void* out, sf_count_t count, void* user) -> sf_count_t {
        auto* f = static_cast<MemoryFile*>(user);
        // Clamping gives a short read at the end and 0 beyond it: with 100 bytes and position 90,
        // a request for 32 gets 10; at position 120 the difference is -20 and becomes 0.
        const sf_count_t n = std::clamp<sf_count_t>(f->bytes->size() - f->position, 0, count);
        std::memcpy(out, f->bytes->constData() + f->position, size_t(n));
        f->position += n;
        return n;
    };
    io.write = [](const void* in, sf_count_t count, void* user) -> sf_count_t {
        auto* f = static_cast<MemoryFile*>(user);
        // The array grows only when the write runs past its end. An encoder that seeks back to
        // fill in its header thus overwrites those bytes and keeps the sound data behind them.
        if (f->bytes->size() < f->position + count)
            f->bytes->resize(f->position + count);
        std::memcpy(f->bytes->data() + f->position, in, size_t(count));
        f->position += count;
        return count;
    };
    io.tell = [](void* f) -> sf_count_t { return static_cast<MemoryFile*>(f)->position; };
    return io;
}

// A test signal that sweeps, jumps and clips: every code and the clamping are met.
QByteArray encodedWave(int subformat, int channels)
{
    const int frames = 9000;
    std::vector<short> samples(size_t(frames * channels));
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) {
            // The phase grows with t squared, so the first channel's pitch is 200 + 6000 * t Hz:
            // from 200 Hz to about 2650 Hz after 9000 frames (0.41 s). The factor c + 1 doubles it
            // in the second channel, so swapped or merged channels would show as a difference.
            const double t = i / 22050.0;
            double v = 20000 * std::sin(2 * M_PI * (200 + 3000 * t) * t * (c + 1));
            // The first 40 frames of each 1500 are held at full scale, first at the bottom, then
            // at the top: frames 0-39 give -32768, frames 1500-1539 give 32767, six bursts in all.
            // The jumps force an adaptive decoder through its largest steps.
            if (i % 1500 < 40)
                v = (i / 1500) % 2 ? 32767 : -32768;
            // Samples are interleaved: in stereo, frame 2 of channel 1 stands at index 5.
            samples[size_t(i * channels + c)] = short(std::clamp(v, -32768.0, 32767.0));
        }
    QByteArray bytes;
    MemoryFile file{&bytes};
    SF_VIRTUAL_IO io = memoryIo();
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subformat;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sf)
        return {};
    // The count is in frames, not in single samples; libsndfile multiplies by the channels itself.
    sf_writef_short(sf, samples.data(), frames);
    // The bytes are complete only after closing, which flushes the last block and the header's
    // lengths, so the array is returned after this call.
    sf_close(sf);
    return bytes;
}

// Decodes a whole wave with libsndfile to interleaved 16-bit samples. The bytes are taken by value
// because MemoryFile needs a non-const array. On failure the result is empty and `channels` is
// left as the caller set it.
std::vector<short> referenceSamples(QByteArray bytes, int* channels)
{
    MemoryFile file{&bytes};
    SF_VIRTUAL_IO io = memoryIo();
    // libsndfile wants the format field zero when it opens a file for reading, so the structure
    // must start cleared.
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf)
        return {};
    std::vector<short> samples(size_t(info.frames * info.channels));
    const sf_count_t got = sf_readf_short(sf, samples.data(), info.frames);
    sf_close(sf);
    // Keeps only what was really read; a negative count is taken as 0.
    samples.resize(size_t(std::max<sf_count_t>(got, 0) * info.channels));
    *channels = info.channels;
    return samples;
}

// A window that notes the window-menu commands it receives.
class CommandWindow : public QWidget {
public:
    QList<quint32> commands;
    // When false, the event's accepted flag stays as the sender set it.
    bool acceptCommands = false;

protected:
    bool event(QEvent* e) override
    {
        // The command is noted before the base class sees the event and whether or not it is
        // accepted, so `commands` also lists those that the default processing then acts on.
        if (e->type() == SysCommandEvent::eventType()) {
            commands << static_cast<SysCommandEvent*>(e)->command();
            if (acceptCommands)
                e->accept();
        }
        return QWidget::event(e);
    }
};

// Turns a menu into short text that a table row can hold: ids in hexadecimal, so 1025 reads "401"
// and SC_CLOSE reads "f060". Every separator reads "-" whatever its id.
QStringList describe(const QList<WindowMenuItem>& items)
{
    QStringList out;
    for (const auto& item : items)
        out << (item.separator ? QStringLiteral("-") : QString::number(item.id, 16));
    return out;
}

} // namespace

// Qt Test runs the private slots in the order of declaration, and calls a test once for each row
// of the function of the same name ending in _data.
class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void normalisedPointer_data();
    void normalisedPointer();
    void pointerPixelsRoundTrip_data();
    void pointerPixelsRoundTrip();

    void layoutCharacter_data();
    void layoutCharacter();
    void layoutIds();
    void typingFollowsProgramLayout();

    void standardMenuItems();
    void insertPlacement_data();
    void insertPlacement();
    void chosenItemReachesWindowThenDefault();
    void defaultProcessingActs();
    void menuOpensAndAltF4Closes();

    void embeddedSounds_data();
    void embeddedSounds();
    void decodedAsLibsndfileDecodes_data();
    void decodedAsLibsndfileDecodes();
    void playWithoutSoundServerIsQuiet();
    void onlyResourcesArePlayed();
};

// Qt Test calls this before the other tests, so the address is in place before any of them creates
// its services.
void PlatformTest::initTestCase()
{
    // No sound server in this test: every sound must be a quiet no-op.
    qputenv("PULSE_SERVER", "unix:/nonexistent/velk-test-socket");
}

void PlatformTest::normalisedPointer_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("normalised");
    // A pixel maps to pixel * 65535 / size, rounded to nearest: 520 * 65535 / 1024 = 33279.49
    // gives 33279, and 450 * 65535 / 768 = 38399.41 gives 38399.
    QTest::newRow("1024x768 centre of the answers")
        << 520 << 450 << QSize(1024, 768) << QPoint(33279, 38399);
    QTest::newRow("1024x768 origin") << 0 << 0 << QSize(1024, 768) << QPoint(0, 0);
    QTest::newRow("1280x1024") << 520 << 450 << QSize(1280, 1024) << QPoint(26624, 28800);
    // Exact halves go to the even neighbour: 3 * 65535 / 2 = 98302.5 gives 98302, while 1 * 65535
    // / 2 = 32767.5 in the next row gives 32768. Pixel 3 lies outside a screen of 2, which shows
    // that the result is not clamped to 65535.
    QTest::newRow("halves to even, down") << 3 << 0 << QSize(2, 2) << QPoint(98302, 0);
    QTest::newRow("halves to even, up") << 1 << 1 << QSize(2, 2) << QPoint(32768, 32768);
    QTest::newRow("1920x1080 half to even") << 960 << 0 << QSize(1920, 1080) << QPoint(32768, 0);
}

void PlatformTest::normalisedPointer()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QSize, screen);
    QFETCH(QPoint, normalised);
    const auto result
        = NormalisedPointerPosition(quint16(x), quint16(y), screen.width(), screen.height());
    QVERIFY(result);
    QCOMPARE(*result, normalised);
    // A screen without width or height gives no position, as there is nothing to divide by.
    QVERIFY(!NormalisedPointerPosition(quint16(x), quint16(y), 0, screen.height()));
    QVERIFY(!NormalisedPointerPosition(quint16(x), quint16(y), screen.width(), 0));
}

void PlatformTest::pointerPixelsRoundTrip_data()
{
    QTest::addColumn<int>("size");
    for (int size : {640, 768, 1024, 1080, 1280, 1366, 1920, 2560, 3840})
        QTest::addRow("%d", size) << size;
}

// Scaling a pixel up and back must return the same pixel for every pixel of the common screen
// sizes; an error of one would move the pointer a little at each conversion.
void PlatformTest::pointerPixelsRoundTrip()
{
    QFETCH(int, size);
    for (int pixel = 0; pixel < size; ++pixel) {
        const auto n = NormalisedPointerPosition(quint16(pixel), 0, size, 1);
        QVERIFY(n);
        QCOMPARE(PixelOfNormalised(n->x(), size), pixel);
    }
    // The top of the range belongs to the last pixel: on a screen of 1024 it gives 1023, not 1024,
    // which would be off the screen.
    QCOMPARE(PixelOfNormalised(65535, size), size - 1);
}

void PlatformTest::layoutCharacter_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("caps");
    QTest::addColumn<QString>("expected");
    const int us = int(TextLayout::UnitedStates), ru = int(TextLayout::Russian);
    // In these rows the scan code decides and the text is what the desktop's layout produced; 24
    // is the Q key. An empty expected string means that the key is left as it came.
    QTest::newRow("ru q") << ru << 24 << "q" << false << false << "й";
    QTest::newRow("ru shift q") << ru << 24 << "Q" << true << false << "Й";
    QTest::newRow("ru caps q") << ru << 24 << "Q" << false << true << "Й";
    // Caps Lock and Shift cancel each other on a letter, so the result is lower case again.
    QTest::newRow("ru caps shift q") << ru << 24 << "q" << true << true << "й";
    // Caps Lock acts on what the key types in the chosen layout: this key is a letter in Russian
    // and is raised, but in the United States layout it stays "[", as a later row checks.
    QTest::newRow("ru [ is a letter") << ru << 34 << "[" << false << true << "Х";
    QTest::newRow("ru backquote") << ru << 49 << "`" << false << false << "ё";
    QTest::newRow("ru slash") << ru << 61 << "/" << false << false << ".";
    QTest::newRow("ru shift slash") << ru << 61 << "?" << true << false << ",";
    QTest::newRow("ru shift 3") << ru << 12 << "#" << true << false << "№";
    QTest::newRow("ru digit unchanged") << ru << 12 << "3" << false << false << "3";
    QTest::newRow("us from Cyrillic desktop") << us << 24 << "й" << false << false << "q";
    QTest::newRow("us shift from Cyrillic") << us << 34 << "Х" << true << false << "{";
    QTest::newRow("us caps does not touch [") << us << 34 << "х" << false << true << "[";
    QTest::newRow("us caps letter") << us << 38 << "Ф" << false << true << "A";
    QTest::newRow("us period") << us << 60 << "ю" << false << false << ".";
    QTest::newRow("keypad key left alone") << ru << 87 << "1" << false << false << "";
    QTest::newRow("Enter left alone") << ru << 36 << "\r" << false << false << "";
    QTest::newRow("native layout changes nothing")
        << int(TextLayout::Native) << 24 << "q" << false << false << "";
    // With scan code 0 the key is found from the Latin character instead. A Cyrillic character
    // cannot be traced back this way, so the last row gives an empty string.
    QTest::newRow("no scan code: by Latin key") << ru << 0 << "w" << false << false << "ц";
    QTest::newRow("no scan code: shifted Latin") << ru << 0 << "W" << true << false << "Ц";
    QTest::newRow("no scan code: punctuation") << ru << 0 << "'" << false << false << "э";
    QTest::newRow("no scan code: Cyrillic unknown") << us << 0 << "ж" << false << false << "";
}

void PlatformTest::layoutCharacter()
{
    QFETCH(int, layout);
    QFETCH(int, scanCode);
    QFETCH(QString, text);
    QFETCH(bool, shift);
    QFETCH(bool, caps);
    QFETCH(QString, expected);
    QCOMPARE(CharacterForKey(TextLayout(layout), quint32(scanCode), text, shift, caps), expected);
}

void PlatformTest::layoutIds()
{
    QCOMPARE(LayoutForId("00000409"), TextLayout::UnitedStates);
    QCOMPARE(LayoutForId("00000419"), TextLayout::Russian);
    QCOMPARE(LayoutForId("00000407"), TextLayout::Native);
    // The id must be the full eight digits; a short, unknown or null one means the native layout.
    QCOMPARE(LayoutForId("0409"), TextLayout::Native);
    QCOMPARE(LayoutForId(nullptr), TextLayout::Native);
}

void PlatformTest::typingFollowsProgramLayout()
{
    LinuxSystemServices services;
    QLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));

    QTest::keyClicks(&edit, QStringLiteral("qwe[;',."));
    QCOMPARE(edit.text(), QStringLiteral("qwe[;',.")); // no layout chosen yet

    QVERIFY(services.LoadKeyboardLayoutA("00000419", KLF_ACTIVATE) != 0);
    edit.clear();
    // Keys simulated by Qt Test carry no native scan code, so this typing goes by the Latin
    // character. Digits come through unchanged.
    QTest::keyClicks(&edit, QStringLiteral("qwe[;',.12"));
    QTest::keyClick(&edit, Qt::Key_Q, Qt::ShiftModifier);
    QCOMPARE(edit.text(), QStringLiteral("йцухжэбю12Й"));

    QCOMPARE(services.LoadKeyboardLayoutA("00000000", KLF_ACTIVATE), quintptr(0));
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("q"));
    QCOMPARE(edit.text(), QStringLiteral("й")); // an unknown id changed nothing

    services.LoadKeyboardLayoutA("00000409", KLF_ACTIVATE);
    edit.clear();
    QTest::keyClicks(&edit, QStringLiteral("qwe"));
    // Backspace types no character of the layout and must still reach the edit as an editing key.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("qw"));
}

void PlatformTest::standardMenuItems()
{
    QWidget window;
    LinuxSystemServices services;
    WindowMenu* menu = services.GetSystemMenu(&window, false);
    QVERIFY(menu);
    // A window has one menu: asking again gives the same object, so items inserted earlier are
    // still there.
    QCOMPARE(services.GetSystemMenu(&window, false), menu);
    const QList<WindowMenuItem> expected{
        {SC_RESTORE, QStringLiteral("Восстановить"), {}, false},
        {SC_MOVE, QStringLiteral("Переместить"), {}, false},
        {SC_SIZE, QStringLiteral("Размер"), {}, false},
        {SC_MINIMIZE, QStringLiteral("Свернуть"), {}, false},
        {SC_MAXIMIZE, QStringLiteral("Развернуть"), {}, false},
        {0, {}, {}, true},
        {SC_CLOSE, QStringLiteral("Закрыть"), QStringLiteral("Alt+F4"), false},
    };
    QCOMPARE(menu->items(), expected);

    services.InsertMenuA(menu, 0xFFFF, MF_BYPOSITION, 1025, "О программе");
    QCOMPARE(menu->items().size(), 8);
    // Passing true puts the standard items back in the same menu object, so the pointer obtained
    // before stays good.
    services.GetSystemMenu(&window, true);
    QCOMPARE(menu->items(), expected);
}

void PlatformTest::insertPlacement_data()
{
    QTest::addColumn<quint32>("position");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QStringList>("expected");
    const QStringList standard{
        u"f120"_s, u"f010"_s, u"f000"_s, u"f020"_s, u"f030"_s, u"-"_s, u"f060"_s};
    // Gives the seven standard entries with one more at the given index; 7 appends it.
    auto with = [&](qsizetype at, const QString& entry) {
        QStringList s = standard;
        s.insert(at, entry);
        return s;
    };
    // Without MF_BYPOSITION the position is the id of the item to insert before. No item has the
    // id 0xFFFF, so the new entry goes to the end.
    QTest::newRow("separator appended by unknown id") << 0xFFFFu << MF_SEPARATOR << with(7, u"-"_s);
    QTest::newRow("text appended past the end") << 0xFFFFu << MF_BYPOSITION << with(7, u"401"_s);
    QTest::newRow("by position 0") << 0u << MF_BYPOSITION << with(0, u"401"_s);
    QTest::newRow("by position 3") << 3u << MF_BYPOSITION << with(3, u"401"_s);
    QTest::newRow("by position at the end") << 7u << MF_BYPOSITION << with(7, u"401"_s);
    QTest::newRow("before the close item") << SC_CLOSE << 0u << with(6, u"401"_s);
    QTest::newRow("before restore") << SC_RESTORE << 0u << with(0, u"401"_s);
    // The id of the minimise item leads to index 3, the same place as "by position 3".
    QTest::newRow("separator before minimise") << SC_MINIMIZE << MF_SEPARATOR << with(3, u"-"_s);
    QTest::newRow("separator by position")
        << 1u << (MF_SEPARATOR | MF_BYPOSITION) << with(1, u"-"_s);
}

void PlatformTest::insertPlacement()
{
    QFETCH(quint32, position);
    QFETCH(quint32, flags);
    QFETCH(QStringList, expected);
    QWidget window;
    LinuxSystemServices services;
    WindowMenu* menu = services.GetSystemMenu(&window, false);
    QVERIFY(services.InsertMenuA(menu, position, flags, 1025, "Пункт"));
    QCOMPARE(describe(menu->items()), expected);
    const auto& inserted
        = menu->items()[expected.indexOf(flags & MF_SEPARATOR ? u"-"_s : u"401"_s)];
    QCOMPARE(inserted.text, (flags & MF_SEPARATOR) ? QString() : QStringLiteral("Пункт"));
}

void PlatformTest::chosenItemReachesWindowThenDefault()
{
    CommandWindow window;
    window.show();
    LinuxSystemServices services;
    WindowMenu* menu = services.GetSystemMenu(&window, false);
    services.InsertMenuA(menu, 0xFFFF, MF_SEPARATOR, 1025, "");
    services.InsertMenuA(menu, 0xFFFF, MF_BYPOSITION, 1025, "О программе");

    menu->popup();
    QMenu* popup = menu->openPopup();
    QVERIFY(popup);
    const QList<QAction*> actions = popup->actions();
    // Seven standard entries, the added separator and the added text item make 9; the close item
    // keeps index 6.
    QCOMPARE(actions.size(), 9);
    QCOMPARE(actions.last()->text(), QStringLiteral("О программе"));
    QCOMPARE(actions[6]->text(), QStringLiteral("Закрыть\tAlt+F4"));
    actions.last()->trigger();
    popup->close();
    // The wait allows for the command reaching the window through the event loop.
    QTRY_COMPARE(window.commands, QList<quint32>{1025});
    QVERIFY(window.isVisible()); // 1025 means nothing to the default processing

    window.acceptCommands = true; // a window that takes the command keeps it from the default
    menu->choose(SC_CLOSE);
    QVERIFY(window.isVisible());
    window.acceptCommands = false;
    menu->choose(SC_CLOSE);
    QVERIFY(!window.isVisible());
    // The accepted SC_CLOSE and the one that closed the window are both listed: the window is told
    // first in either case, and only then may the default act.
    QCOMPARE(window.commands, (QList<quint32>{1025, SC_CLOSE, SC_CLOSE}));
}

void PlatformTest::defaultProcessingActs()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DefaultSysCommand(&window, SC_MAXIMIZE);
    // The window system may apply a state change later, so the state is polled rather than read
    // once.
    QTRY_VERIFY(window.windowState() & Qt::WindowMaximized);
    DefaultSysCommand(&window, SC_RESTORE);
    QTRY_VERIFY(!(window.windowState() & Qt::WindowMaximized));
    DefaultSysCommand(&window, SC_MINIMIZE);
    QTRY_VERIFY(window.windowState() & Qt::WindowMinimized);
    DefaultSysCommand(&window, SC_RESTORE);
    // An unknown command must do nothing; the window is still visible afterwards.
    DefaultSysCommand(&window, 0x1234);
    QVERIFY(window.isVisible());
    // 0xF062 without its low four bits is 0xF060, SC_CLOSE, so the window closes.
    DefaultSysCommand(&window, SC_CLOSE | 0x2); // the low four bits are the system's own
    QVERIFY(!window.isVisible());
}

void PlatformTest::menuOpensAndAltF4Closes()
{
    CommandWindow window;
    auto* edit = new QLineEdit(&window);
    window.resize(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LinuxSystemServices services;
    WindowMenu* menu = services.GetSystemMenu(&window, false);

    // The key goes to the child edit, yet the menu of its window must open, at the top left corner
    // of the window's own area.
    QTest::keyClick(edit, Qt::Key_Space, Qt::AltModifier);
    QVERIFY(menu->openPopup());
    QCOMPARE(menu->openPopup()->pos(), window.mapToGlobal(QPoint(0, 0)));
    QTest::keyClick(menu->openPopup(), Qt::Key_Escape);
    // The popup may go away only once events have run, so its end is waited for before the next
    // way of opening it is tried.
    QTRY_VERIFY(!menu->openPopup());
    QCOMPARE(edit->text(), QString()); // Alt+Space typed nothing

    QTest::mouseClick(edit, Qt::RightButton);
    QVERIFY(menu->openPopup());
    menu->openPopup()->close();
    QTRY_VERIFY(!menu->openPopup());

    // Alt+F4 takes the same path as the menu's close item: the window receives SC_CLOSE and, as it
    // does not accept it, the default closes it.
    QTest::keyClick(edit, Qt::Key_F4, Qt::AltModifier);
    QCOMPARE(window.commands, QList<quint32>{SC_CLOSE});
    QVERIFY(!window.isVisible());
}

void PlatformTest::embeddedSounds_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("formatTag");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("blockAlign");
    QTest::addColumn<int>("samplesPerBlock");
    QTest::addColumn<int>("samples");
    // Tag 2 is Microsoft ADPCM. A mono block of 512 bytes has a 7-byte header that holds two
    // samples, and two samples in each other byte: 2 + 505 * 2 = 1012. The 46806 samples need 47
    // blocks (47564 samples), so the last block ends in 758 samples of padding.
    QTest::newRow("start") << QByteArray("ID_START") << 2 << 4 << 512 << 1012 << 46806;
    QTest::newRow("finish") << QByteArray("ID_FINISH") << 1 << 8 << 1 << 0 << 41057;
}

void PlatformTest::embeddedSounds()
{
    QFETCH(QByteArray, name);
    QFETCH(int, formatTag);
    QFETCH(int, bits);
    QFETCH(int, blockAlign);
    QFETCH(int, samplesPerBlock);
    QFETCH(int, samples);
    const QByteArray bytes = WaveResource(name.constData());
    QVERIFY(!bytes.isEmpty());
    const auto header = readWaveHeader(bytes);
    QVERIFY(header);
    QCOMPARE(header->formatTag, formatTag);
    QCOMPARE(header->channels, 1);
    QCOMPARE(header->sampleRate, 22050);
    QCOMPARE(header->bitsPerSample, bits);
    QCOMPARE(header->blockAlign, blockAlign);
    QCOMPARE(header->samplesPerBlock, samplesPerBlock);
    // Plain PCM (tag 1) needs no "fact" chunk, as its length follows from the data size, so the
    // count is compared only for the compressed sound.
    if (formatTag != 1)
        QCOMPARE(header->factSamples, samples);

    const auto sound = DecodeWave(bytes);
    QVERIFY(sound);
    QCOMPARE(sound->frames(), samples);
    int peak = 0;
    for (auto s : sound->samples)
        peak = std::max(peak, std::abs(int(s)));
    QVERIFY2(peak > 8000, "the sound is too quiet to hear");
    QVERIFY2(peak < 32000, "the sound is clipped");

    // A wave cut short may be refused or may give fewer frames, but must not claim the full
    // length.
    QVERIFY(!DecodeWave(bytes.left(40)) || DecodeWave(bytes.left(40))->frames() < samples);
    // The length 16 is given because the text holds zero bytes; without it the array would end
    // after "RIFF".
    QVERIFY(!DecodeWave(QByteArray("RIFF\0\0\0\0WAVEjunk", 16)));
    // Told from the header alone, what decoding gives.
    for (const QByteArray& cut :
        {bytes, bytes.left(40), bytes.left(80), QByteArray("RIFF\0\0\0\0WAVEjunk", 16)})
        QCOMPARE(IsDecodableWave(cut), DecodeWave(cut).has_value());
    QVERIFY(WaveResource("ID_NONE").isEmpty());
}

// The program decodes its sounds itself; every sample is the one libsndfile gives, up
// to the length the file's "fact" chunk names (libsndfile also returns the padding of a
// compressed sound's last block).
void PlatformTest::decodedAsLibsndfileDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ID_START (ADPCM)") << WaveResource("ID_START");
    QTest::newRow("ID_FINISH (8-bit)") << WaveResource("ID_FINISH");
    QTest::newRow("ADPCM mono") << encodedWave(SF_FORMAT_MS_ADPCM, 1);
    QTest::newRow("ADPCM stereo") << encodedWave(SF_FORMAT_MS_ADPCM, 2);
    QTest::newRow("8-bit stereo") << encodedWave(SF_FORMAT_PCM_U8, 2);
    QTest::newRow("16-bit mono") << encodedWave(SF_FORMAT_PCM_16, 1);
    QTest::newRow("16-bit stereo") << encodedWave(SF_FORMAT_PCM_16, 2);
}

void PlatformTest::decodedAsLibsndfileDecodes()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!bytes.isEmpty());
    int channels = 0;
    const std::vector<short> reference = referenceSamples(bytes, &channels);
    QVERIFY(!reference.empty());
    const auto sound = DecodeWave(bytes);
    QVERIFY(sound);
    QCOMPARE(sound->channels, channels);
    const auto header = readWaveHeader(bytes);
    QVERIFY(header);
    // The "fact" count is per channel, so it is multiplied by the channels; without such a count
    // the whole reference is expected.
    const qsizetype expected
        = header->factSamples > 0 ? header->factSamples * channels : qsizetype(reference.size());
    QCOMPARE(qsizetype(sound->samples.size()), expected);
    // This check must come before std::mismatch, which reads as many reference samples as the
    // decoded sound has and does not look for the reference's end.
    QVERIFY(sound->samples.size() <= reference.size());
    const auto mismatch
        = std::mismatch(sound->samples.begin(), sound->samples.end(), reference.begin());
    QVERIFY2(mismatch.first == sound->samples.end(),
        qPrintable(
            u"first difference at sample %1"_s.arg(mismatch.first - sound->samples.begin())));
}

void PlatformTest::playWithoutSoundServerIsQuiet()
{
    auto services = std::make_unique<LinuxSystemServices>();
    // Playing reports success once the resource is found to be playable, even though no server can
    // be reached.
    QVERIFY(services->PlaySoundA("ID_START", HInstance(), SND_RESOURCE | SND_ASYNC));
    QVERIFY(services->PlaySoundA("ID_FINISH", HInstance(), SND_RESOURCE | SND_ASYNC));
    // Gives the connection attempt time to run, so the next sound is asked for in a later state
    // than the first two.
    QTest::qWait(100);
    QVERIFY(services->PlaySoundA("ID_FINISH", HInstance(), SND_RESOURCE | SND_ASYNC));
    services.reset(); // shutting down with a connection attempt under way
}

void PlatformTest::onlyResourcesArePlayed()
{
    LinuxSystemServices services;
    // Without SND_RESOURCE the name would mean a file, and this is refused; a missing resource and
    // a null name are refused as well.
    QVERIFY(!services.PlaySoundA("/etc/passwd", HInstance(), SND_ASYNC));
    QVERIFY(!services.PlaySoundA("ID_MISSING", HInstance(), SND_RESOURCE | SND_ASYNC));
    QVERIFY(!services.PlaySoundA(nullptr, HInstance(), SND_RESOURCE | SND_ASYNC));
}

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
