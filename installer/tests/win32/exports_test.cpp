// Nexinst.dll as a setup program meets it: loaded by name, its exports found by their plain
// names, over the real Windows functions.
#include <windows.h>
// After windows.h:
#include <dbt.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Function types that match the export signatures; each pointer stays null until SetUp finds its
// export.
struct Exports {
    using InstallDevice = BOOL WINAPI(LPCSTR, LPCSTR, LPCSTR, HWND);
    using CheckForInProgressInstallations = BOOL WINAPI();
    using FindDevice = BOOL WINAPI(LPCSTR);
    using IsDevicePlugged = BOOL WINAPI(UINT, WPARAM, LPARAM, LPCSTR);
    using CopyHIDDriverFilesFromMasterINF = BOOL WINAPI(LPVOID, LPVOID);

    InstallDevice* installDevice = nullptr;
    CheckForInProgressInstallations* checkForInProgressInstallations = nullptr;
    FindDevice* findDevice = nullptr;
    IsDevicePlugged* isDevicePlugged = nullptr;
    CopyHIDDriverFilesFromMasterINF* copyHidDriverFiles = nullptr;
};

// unique_ptr calls the deleter only for a non-null handle, so a failed LoadLibraryA leaves nothing
// to free.
struct LibraryDeleter {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
using Library = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryDeleter>;

// GetProcAddress returns FARPROC; the cast through void* lets the caller state the signature, and
// a failed lookup stays null.
template <typename Function>
Function* Find(HMODULE module, const char* name)
{
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The library loads in the member initializer before SetUp runs. Any fatal ASSERT in SetUp stops
// the test before its body, so the test bodies call through the pointers without checking them.
class NexinstDll : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reported code is the one LoadLibraryA left, since no other Windows call runs in
        // between.
        ASSERT_TRUE(library) << "Nexinst.dll not loaded: " << GetLastError();
        exports.installDevice = Find<Exports::InstallDevice>(library.get(), "InstallDevice");
        exports.checkForInProgressInstallations =
            Find<Exports::CheckForInProgressInstallations>(library.get(), "CheckForInProgressInstallations");
        exports.findDevice = Find<Exports::FindDevice>(library.get(), "FindDevice");
        exports.isDevicePlugged = Find<Exports::IsDevicePlugged>(library.get(), "IsDevicePlugged");
        exports.copyHidDriverFiles =
            Find<Exports::CopyHIDDriverFilesFromMasterINF>(library.get(), "CopyHIDDriverFilesFromMasterINF");
        ASSERT_TRUE(exports.installDevice && exports.checkForInProgressInstallations && exports.findDevice &&
                    exports.isDevicePlugged && exports.copyHidDriverFiles);
    }

    // Loaded by its plain name, leaving Windows' usual DLL search to find it, as a setup program
    // would.
    Library library{LoadLibraryA("Nexinst.dll")};
    Exports exports;
};

// Each case leaves exactly one argument null or empty.
TEST_F(NexinstDll, InstallDeviceRefusesMissingArguments)
{
    const char* inf = "C:\\Package\\recorder.inf";
    const char* id = "USB\\VID_1234&PID_5678";
    const char* section = "Recorder.Install";
    const struct {
        const char* inf;
        const char* id;
        const char* section;
    } cases[] = {{nullptr, id, section}, {"", id, section},  {inf, nullptr, section},
                 {inf, "", section},     {inf, id, nullptr}, {inf, id, ""}};
    for (const auto& arguments : cases) {
        // Clearing the error first means a code left over from an earlier case cannot satisfy the
        // check.
        SetLastError(0);
        EXPECT_EQ(exports.installDevice(arguments.inf, arguments.id, arguments.section, nullptr), FALSE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

// The INF lies in a folder that does not exist, and the id is one the tests treat as absent.
TEST_F(NexinstDll, AMissingDriverPackageIsRefusedBeforeTheDeviceIsTouched)
{
    SetLastError(0);
    const BOOL installed = exports.installDevice("C:\\no such folder\\recorder.inf", "USB\\VID_FFFE&PID_FFFD",
                                                 "Recorder.Install", nullptr);
    // Read before CheckForInProgressInstallations runs, since that call may replace the thread's
    // last error.
    const DWORD error = GetLastError();
    EXPECT_EQ(installed, FALSE);
    // Unless Windows was still busy installing, a failed step left its error for the caller.
    if (!exports.checkForInProgressInstallations()) {
        EXPECT_NE(error, 0u);
    }
}

// A null or empty id is refused even with a well-formed arrival message; an unknown id is refused
// by both searches.
TEST_F(NexinstDll, TheSearchesRefuseMissingIdsAndFindNoUnknownDevice)
{
    // The fields are size, device type and reserved, giving a real header of a non-devnode type.
    DEV_BROADCAST_HDR volume{sizeof(DEV_BROADCAST_HDR), DBT_DEVTYP_VOLUME, 0};
    for (const char* id : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(exports.findDevice(id), FALSE);
        EXPECT_EQ(exports.isDevicePlugged(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume), id),
                  FALSE);
    }
    EXPECT_EQ(exports.findDevice("USB\\VID_FFFE&PID_FFFD"), FALSE);
    // WM_PAINT is not a device-change message, so the id is never looked at.
    EXPECT_EQ(exports.isDevicePlugged(WM_PAINT, DBT_DEVICEARRIVAL, 0, "USB\\VID_FFFE&PID_FFFD"), FALSE);
    // A removal event with no header is not an arrival.
    EXPECT_EQ(exports.isDevicePlugged(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, 0, "USB\\VID_FFFE&PID_FFFD"), FALSE);
}

// Both null and non-null pointers are passed, and the test expects 0 for each.
TEST_F(NexinstDll, CopyHIDDriverFilesFromMasterINFGivesZero)
{
    int anything = 7;
    EXPECT_EQ(exports.copyHidDriverFiles(nullptr, nullptr), 0);
    EXPECT_EQ(exports.copyHidDriverFiles(&anything, &anything), 0);
}

// Computes the expected answer independently: a 0 ms wait returning WAIT_TIMEOUT means installs
// are pending, and a setupapi.dll without the function means none are expected.
TEST_F(NexinstDll, PendingInstallationsAreThoseWindowsStillWaitsFor)
{
    const Library setupapi(LoadLibraryA("setupapi.dll"));
    ASSERT_TRUE(setupapi);
    using Wait = DWORD WINAPI(DWORD);
    Wait* wait = Find<Wait>(setupapi.get(), "CMP_WaitNoPendingInstallEvents");
    const BOOL pending = wait ? (wait(0) == WAIT_TIMEOUT) : FALSE;
    EXPECT_EQ(exports.checkForInProgressInstallations(), pending);
}

} // namespace
