// Entries that report back what the host passed, so the tests can check the calling
// interface from the plug-in's side. No Qt: a plug-in needs only the C header.
#include "plugin-abi/foodmgr_plugin.h"

#include <cstdio>
#include <string>

namespace {

// Counts calls while the library stays loaded; the host unloads after every call, so each
// call must see 1.
int s_calls = 0;

const char *OrDash(const char *text)
{
    return text ? text : "-";
}

unsigned long long Address(const void *pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

} // namespace

extern "C" {

// parameter|user name|calls since load
FM_PLUGIN_EXPORT void show_DLL_From(const FmPluginCall *call)
{
    ++s_calls;
    const std::string text =
        std::string(call->parameter) + "|" + call->user.user_name + "|" + std::to_string(s_calls);
    fm_plugin_set_result(call, text.c_str());
}

// shape|main|settings|print|member, "-" for a connection not passed
FM_PLUGIN_EXPORT void connections(const FmPluginCall *call)
{
    const std::string text = std::to_string(call->shape) + "|" + OrDash(call->main_connection) + "|"
                             + OrDash(call->settings_connection) + "|"
                             + OrDash(call->print_connection) + "|"
                             + OrDash(call->member_connection);
    fm_plugin_set_result(call, text.c_str());
}

// The remaining fields: sizes, prefix, the operator record, the day count and the pointers.
FM_PLUGIN_EXPORT void context(const FmPluginCall *call)
{
    const FmPluginOperator &user = call->user;
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%u|%u|%u|%.6f|%llx|%llx|%llx", call->struct_size,
                  call->abi_version, call->result_capacity, call->server_now_days,
                  Address(call->application), Address(call->screen), Address(call->parent_window));
    const std::string text = std::string(call->statement_prefix) + "|" + user.user_name + ","
                             + user.role + "," + user.role_permissions + "," + user.areas + ","
                             + user.full_name + "," + user.department + "," + user.password_digest
                             + "," + user.warehouse + "," + user.file_host + ","
                             + std::to_string(user.file_port) + "|" + numbers;
    fm_plugin_set_result(call, text.c_str());
}

// "a" followed by more three-byte characters than the buffer holds.
FM_PLUGIN_EXPORT void long_result(const FmPluginCall *call)
{
    std::string text = "a";
    for (uint32_t i = 0; i < call->result_capacity; ++i)
        text += "汉";
    fm_plugin_set_result(call, text.c_str());
}

// Bytes that are not UTF-8, written without the helper.
FM_PLUGIN_EXPORT void bad_bytes(const FmPluginCall *call)
{
    std::snprintf(call->result, call->result_capacity, "%s", "\xff\xfe");
}

// Returns without touching the result.
FM_PLUGIN_EXPORT void silent(const FmPluginCall *) {}

} // extern "C"
