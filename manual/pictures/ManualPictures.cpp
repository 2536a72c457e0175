// The manual's pictures: the real program on a demo recorder, photographed window by window as
// the screen shows it. Run by the build (manual/take-pictures), not by CTest.
//
// Environment: QUILLET_TEST_DRIVE, the mapped recorder drive; QUILLET_DEMO, the folder of the
// demo files (recorder\ and pc\); QUILLET_PICTURES, where the 24-bit BMP pictures go.
#include "app/testing/RecorderFixture.h"

#include "document/FerrowDoc.h"
#include "fw/Handle.h"
#include "fw/Wnd.h"
#include "playback/testing/RecordingAudioOutput.h"
#include "player/PlayerWindow.h"

#include <cstdlib>
#include <fstream>

namespace quillet::testing {
namespace {

namespace fs = std::filesystem;

fs::path FromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? fs::path(value) : fs::path();
}

// What the screen shows of `window`, frame and all, as a bottom-up 24-bit BMP file.
bool SavePicture(HWND window, const fs::path& path)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    Pump();
    RECT rc{};
    ::GetWindowRect(window, &rc);
    const LONG width = rc.right - rc.left;
    const LONG height = rc.bottom - rc.top;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;

    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = stride * static_cast<DWORD>(height);

    HDC screen = ::GetDC(nullptr);
    fw::UniqueMemoryDc memory(::CreateCompatibleDC(screen));
    void* bits = nullptr;
    fw::UniqueGdiObject bitmap(
        ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
    bool copied = false;
    if (memory && bitmap) {
        fw::SelectObjectScope select(memory.get(), bitmap.get());
        copied = ::BitBlt(memory.get(), 0, 0, width, height, screen, rc.left, rc.top, SRCCOPY) != 0;
    }
    ::ReleaseDC(nullptr, screen);
    if (!copied)
        return false;

    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(static_cast<const char*>(bits), info.biSizeImage);
    return static_cast<bool>(out);
}

constexpr const char* kPcFolder = "C:\\Dictations";

class ManualPictures : public RecorderFixture {
protected:
    void SetUp() override
    {
        RecorderFixture::SetUp();
        demo_ = FromEnvironment("QUILLET_DEMO");
        pictures_ = FromEnvironment("QUILLET_PICTURES");
        ASSERT_TRUE(fs::is_directory(demo_ / "recorder") && fs::is_directory(demo_ / "pc"))
            << "QUILLET_DEMO names the demo files";
        ASSERT_FALSE(pictures_.empty()) << "QUILLET_PICTURES names the pictures' folder";
        fs::create_directories(pictures_);
        constexpr auto everything = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
        fs::copy(demo_ / "recorder", drive_.Root(), everything);
        // The PC folder under a name a reader might give it, not a scratch folder's.
        fs::remove_all(kPcFolder);
        fs::create_directories(kPcFolder);
        fs::copy(demo_ / "pc", kPcFolder, everything);
        Settings().WriteString("UserSettings", "WorkingDirectory", std::string(kPcFolder) + "\\");
        // A window wide enough for every column of both lists, as `make run` opens it.
        for (const auto& [edge, value] : {std::pair{"Left", 10}, {"Top", 10}, {"Right", 1010}, {"Bottom", 740}})
            Settings().WriteInt("UserForms", edge, value);
    }

    void TearDown() override
    {
        RecorderFixture::TearDown();
        std::error_code error;
        fs::remove_all(kPcFolder, error);
    }

    void Save(HWND window, const char* name)
    {
        EXPECT_TRUE(SavePicture(window, pictures_ / (std::string(name) + ".bmp"))) << name;
    }

    fs::path demo_;
    fs::path pictures_;
};

TEST_F(ManualPictures, MainWindowWithItsToolbars)
{
    Start();
    ChooseFolder(0);
    SelectRows(RecorderList(), {1});
    ::SetFocus(RecorderList());
    Save(Frame().Handle(), "main-window");
    Save(Frame().DirForm().Handle(), "pc-toolbar");
    Save(Frame().FlashForm().Handle(), "recorder-toolbar");
    Close();
}

TEST_F(ManualPictures, FirstStart)
{
    // No stored placement: the window as a new user first sees it.
    ::RegDeleteTreeW(HKEY_CURRENT_USER, fw::Utf16(key_ + "\\UserForms").c_str());
    Start();
    ChooseFolder(0);
    Save(Frame().Handle(), "first-start");
    Close();
}

// The player a second and a half into a recording played at 0.8x.
TEST_F(ManualPictures, PlayerWindow)
{
    const fw::Profile settings = Settings();
    const auto files = platform::MakeNativeFileSystem();
    playback::testing::RecordingAudioOutput output;
    player::PlayerWindow window(settings, *files, shell_, output);
    ASSERT_TRUE(window.Create(SW_SHOWNORMAL));
    ::SetWindowPos(window.Handle(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    window.Open(std::string(kPcFolder) + "\\interview.QWF");
    for (int slower = 0; slower < 2; ++slower)
        ::SendMessageW(window.Handle(), WM_COMMAND, player::kSlower, 0);
    // The output plays what is queued; the window queues more as each block is done.
    for (std::uint64_t left = output.format().sampleRate * 3 / 2; left > 0 && output.pending() > 0;) {
        const std::uint64_t before = output.played();
        output.play(left);
        left -= output.played() - before;
        Pump();
    }
    // The time shown follows the window's clock.
    PumpUntil([&] { return fw::TextOf(window.Item(player::kTimeLabel)).rfind("0:00", 0) != 0; },
              std::chrono::seconds(5));
    Save(window.Handle(), "player-window");
}

} // namespace
} // namespace quillet::testing
