/*
 * Builds the errors of the generator's line, each a number paired with its text. All the numbers
 * differ from 0, so failed() is true for each; success is a default IoError, which has no function
 * here.
 */
#include "manager/testbench/link/IoErrors.h"

namespace testbench::ioerrors {

IoError timeout()
{
    return {kTimeout, QStringLiteral("VI_ERROR_TMO: A timeout occurred")};
}

IoError resourceNotFound()
{
    return {kResourceNotFound,
        QStringLiteral("VI_ERROR_RSRC_NFOUND: Insufficient location information or the requested device or "
                       "resource is not present in the system")};
}

IoError invalidResourceName()
{
    return {kInvalidResourceName, QStringLiteral("VI_ERROR_INV_RSRC_NAME: Invalid resource reference specified")};
}

// LinkEndpoint gives this for a serial port that cannot be opened for lack of permission or
// because it is already open.
IoError resourceBusy()
{
    return {kResourceBusy,
        QStringLiteral("VI_ERROR_RSRC_BUSY: The resource is valid, but the link cannot currently access it")};
}

IoError io()
{
    return {kIo, QStringLiteral("VI_ERROR_IO: Could not perform operation because of I/O error")};
}

IoError connectionLost()
{
    return {kConnectionLost, QStringLiteral("VI_ERROR_CONN_LOST: The connection for the given session has been lost")};
}

// The answer to a read or write while no link is open.
IoError invalidSession()
{
    return {kInvalidSession, QStringLiteral("VI_ERROR_INV_OBJECT: The given session or object reference is invalid")};
}

IoError system()
{
    return {kSystem, QStringLiteral("VI_ERROR_SYSTEM_ERROR: Unknown system error")};
}

}  // namespace testbench::ioerrors
