#pragma once

#include "textexchange.h"

namespace fm::comms {

// The command-channel client with the text exchange alone, for code without a window
// (the update check). The progress hook, when set, receives kReceivingText reports.
class FileClient
{
public:
    ChannelEndpoint endpoint;
    ChannelHooks hooks;

    QString Get_Info(const QString &text) const { return ExchangeText(endpoint, hooks, text); }
};

} // namespace fm::comms
