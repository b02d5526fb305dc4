#include "uLoaderCmds.h"

#include "uLoaderFrames.h"

QByteArray LoaderCmdBody(TLoaderOp op, uint32_t ID, bool second)
{
    const TLoaderCmd &c = LoaderCmd(op);
    const uint8_t step = c.alternates && second ? 1 : 0;
    QByteArray body;
    switch (c.id) {
    case TIdField::None: body.append(char(c.code + step)); break;
    case TIdField::Long:
        body.append(char(c.longCode + step));
        PutLE(body, ID, 4);
        break;
    case TIdField::BySize:
        if (ID < 0x10000) {
            body.append(char(c.code + step));
            PutLE(body, ID, 2);
        } else {
            body.append(char(c.longCode + step));
            PutLE(body, ID, 4);
        }
        break;
    }
    return body;
}
