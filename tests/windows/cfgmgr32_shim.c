// cfgmgr32.dll for SDL's HIDAPI under Wine 10 in the tests, never for
// players. SDL's Windows HID code lists HID devices only through the
// Configuration Manager's interface lists, which Wine 10.0 stubs (they fail
// with CR_FAILURE), so it sees no device and DirectInput takes the pads.
// This answers the lists, and the one interface property SDL asks (the
// device's instance ID), over SetupAPI, which Wine implements; the devnode
// functions go to setupapi.dll (cfgmgr32_shim.def). The rest of SDL's HID
// path runs on Wine's own code. Loaded from beside the program with
// WINEDLLOVERRIDES=cfgmgr32=n,b.

// This is cfgmgr32: its functions are defined here, not imported; and the
// property keys are defined here too.
#define _CFGMGR32_
#include <windows.h>

#include <initguid.h>

#include <cfgmgr32.h>
#include <devpkey.h>
#include <setupapi.h>

#include <string.h>

// Calls `visit` with each present interface of `class` and its device
// until it returns FALSE; FALSE when the class cannot be read.
typedef BOOL (*InterfaceVisit)(HDEVINFO set, SP_DEVINFO_DATA *device, const WCHAR *path,
                               void *context);

static BOOL each_interface(const GUID *class, InterfaceVisit visit, void *context)
{
    HDEVINFO set = SetupDiGetClassDevsW(class, NULL, NULL, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
        return FALSE;
    }
    SP_DEVICE_INTERFACE_DATA data = {.cbSize = sizeof data};
    BOOL going = TRUE;
    for (DWORD i = 0; going && SetupDiEnumDeviceInterfaces(set, NULL, class, i, &data); ++i) {
        DWORD size = 0;
        SetupDiGetDeviceInterfaceDetailW(set, &data, NULL, 0, &size, NULL);
        SP_DEVICE_INTERFACE_DETAIL_DATA_W *detail =
            size ? HeapAlloc(GetProcessHeap(), 0, size) : NULL;
        if (!detail) {
            continue;
        }
        detail->cbSize = sizeof *detail;
        SP_DEVINFO_DATA device = {.cbSize = sizeof device};
        if (SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, NULL, &device)) {
            going = visit(set, &device, detail->DevicePath, context);
        }
        HeapFree(GetProcessHeap(), 0, detail);
    }
    SetupDiDestroyDeviceInfoList(set);
    return TRUE;
}

// The list of paths, each ending with a NUL, and a NUL after the last:
// `used` counts every character, written or not.
struct PathList {
    WCHAR *buffer;
    ULONG capacity;
    ULONG used;
};

static BOOL add_path(HDEVINFO set, SP_DEVINFO_DATA *device, const WCHAR *path, void *context)
{
    (void)set;
    (void)device;
    struct PathList *list = context;
    const ULONG length = (ULONG)lstrlenW(path) + 1;
    if (list->buffer && list->used + length < list->capacity) {
        memcpy(list->buffer + list->used, path, length * sizeof(WCHAR));
    }
    list->used += length;
    return TRUE;
}

CONFIGRET WINAPI CM_Get_Device_Interface_List_SizeW(PULONG length, LPGUID class, DEVINSTID_W device,
                                                    ULONG flags)
{
    (void)flags;
    struct PathList list = {0};
    if (!length || device || !each_interface(class, add_path, &list)) {
        return CR_FAILURE;
    }
    *length = list.used + 1;
    return CR_SUCCESS;
}

CONFIGRET WINAPI CM_Get_Device_Interface_ListW(LPGUID class, DEVINSTID_W device, PZZWSTR buffer,
                                               ULONG length, ULONG flags)
{
    (void)flags;
    struct PathList list = {buffer, length, 0};
    if (!buffer || !length || device || !each_interface(class, add_path, &list)) {
        return CR_FAILURE;
    }
    if (list.used + 1 > length) {
        return CR_BUFFER_SMALL;
    }
    buffer[list.used] = L'\0';
    return CR_SUCCESS;
}

// The instance ID of the device whose HID interface is at `path`.
struct InstanceLookup {
    const WCHAR *path;
    WCHAR id[MAX_DEVICE_ID_LEN];
    BOOL found;
};

static BOOL match_path(HDEVINFO set, SP_DEVINFO_DATA *device, const WCHAR *path, void *context)
{
    struct InstanceLookup *lookup = context;
    if (lstrcmpiW(path, lookup->path) != 0) {
        return TRUE;
    }
    lookup->found =
        SetupDiGetDeviceInstanceIdW(set, device, lookup->id, MAX_DEVICE_ID_LEN, NULL) != FALSE;
    return FALSE;
}

// SDL asks an interface for its device's instance ID only, and only of HID
// interfaces; anything else has no value here.
CONFIGRET WINAPI CM_Get_Device_Interface_PropertyW(LPCWSTR path, const DEVPROPKEY *key,
                                                   DEVPROPTYPE *type, PBYTE buffer, PULONG size,
                                                   ULONG flags)
{
    (void)flags;
    if (!path || !key || !type || !size) {
        return CR_INVALID_POINTER;
    }
    if (memcmp(key, &DEVPKEY_Device_InstanceId, sizeof *key) != 0) {
        return CR_NO_SUCH_VALUE;
    }
    // GUID_DEVINTERFACE_HID, as HidD_GetHidGuid gives it.
    static const GUID hid_class = {
        0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
    struct InstanceLookup lookup = {.path = path};
    if (!each_interface(&hid_class, match_path, &lookup) || !lookup.found) {
        return CR_NO_SUCH_DEVICE_INTERFACE;
    }
    const ULONG needed = ((ULONG)lstrlenW(lookup.id) + 1) * sizeof(WCHAR);
    *type = DEVPROP_TYPE_STRING;
    if (!buffer || *size < needed) {
        *size = needed;
        return CR_BUFFER_SMALL;
    }
    memcpy(buffer, lookup.id, needed);
    *size = needed;
    return CR_SUCCESS;
}
