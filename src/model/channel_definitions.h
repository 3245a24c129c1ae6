#pragma once
// Where the XML chart importer asks for a signal's unit when the file does not name one. The program
// shows the channel definition dialog of the text import; the command-line tool and tests answer
// without a dialog.
#include <cstdint>
#include <optional>
#include <string>

#include "model/signal_unit.h"

namespace ws {

struct TChannelDefinitionRequest {
    std::string Caption;     // "Signal: " + number
    std::string FileName;
    bool Inverted = false;
    int32_t Decimals = 0;
    std::string TableTitle;  // proposals shown in the file information lines
    std::string AxisTitle;
};

struct TChannelDefinitionAnswer {
    SignalUnitPtr Unit;
    int32_t Decimals = 0;
    bool Inverted = false;
};

class IChannelDefinitionProvider {
public:
    virtual ~IChannelDefinitionProvider() = default;
    // No value: the user cancelled ("User cancel").
    virtual std::optional<TChannelDefinitionAnswer> DefineChannel(const TChannelDefinitionRequest& request) = 0;
};

} // namespace ws
