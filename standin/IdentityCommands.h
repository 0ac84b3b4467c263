#pragma once

namespace standin {

class Instrument;

// Who the instrument is: 1,0 answers the InfoBlock, 2,0 the version text, 2,2 the serial text.
class IdentityCommands {
public:
    static void install(Instrument& instrument);

private:
    static bool query(Instrument& instrument, int argument);
    static bool identity(Instrument& instrument, int argument);
};

}  // namespace standin
