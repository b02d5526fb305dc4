// The Modbus commands of the series, received by libmodbus in RTU mode on a pseudo-terminal: its own
// frame checks and its own register writes decide whether our bytes are what a Modbus device takes.
#include "uEnterItemList.h"
#include "uEntryGuard.h"
#include "uMyComPort.h"
#include "uPtyPair.h"

#include <gtest/gtest.h>

#include <modbus/modbus.h>

#include <memory>

namespace {

struct TModbusDevice
{
    explicit TModbusDevice(const TPtyPair &pty, int baud, char parity)
    {
        ctx = modbus_new_rtu(pty.slavePath().toLocal8Bit().constData(), baud, parity, 8, 1);
        if (!ctx)
            return;
        modbus_set_slave(ctx, 17); // any unit: the commands are broadcasts
        modbus_set_indication_timeout(ctx, 3, 0);
        map = modbus_mapping_new_start_address(0, 0, 0, 0, 0, 13000, 0, 0);
        connected = modbus_connect(ctx) == 0;
    }
    ~TModbusDevice()
    {
        if (map)
            modbus_mapping_free(map);
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
    }
    // One request taken and carried out as a device would; its length, or -1 when libmodbus refused it.
    int Take()
    {
        uint8_t req[MODBUS_RTU_MAX_ADU_LENGTH];
        const int n = modbus_receive(ctx, req);
        if (n <= 0)
            return -1;
        unit = req[0];
        // A broadcast is carried out without an answer.
        modbus_reply(ctx, req, n, map);
        return n;
    }

    modbus_t *ctx = nullptr;
    modbus_mapping_t *map = nullptr;
    bool connected = false;
    int unit = -1;
};

QByteArray ItemAt(TPMDevClass devClass, const QString &params)
{
    TMyComPort none;
    TEnterItemList list(&none);
    list.Prepare(TPMDevClasses{devClass});
    for (int i = 0; i < list.Count(); ++i)
        if (list.Item(i).Params() == params)
            return list.Item(i).Cmd();
    return {};
}

} // namespace

TEST(ModbusFrames, LibmodbusTakesTheRegisterBlockAndTheGuard)
{
    // The commands as the OU series holds them.
    const QByteArray m1 = ItemAt(pmdOU, "9600-8-E-1");
    const QByteArray m2 = ItemAt(pmdOU, "19200-8-O-1");
    ASSERT_FALSE(m1.isEmpty());
    ASSERT_FALSE(m2.isEmpty());

    struct
    {
        const char *what;
        QByteArray bytes;
        int baud;
        char parity;
    } cases[] = {{"M1", m1, 9600, 'E'}, {"M2", m2, 19200, 'O'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPtyPair pty;
        TModbusDevice dev(pty, c.baud, c.parity);
        ASSERT_TRUE(dev.connected);
        pty.send(c.bytes);
        ASSERT_EQ(dev.Take(), c.bytes.size());
        EXPECT_EQ(dev.unit, MODBUS_BROADCAST_ADDRESS);
        if (c.bytes == m1) {
            const uint16_t want[15] = {1, 1, 0, 872, 0, 0, 0, 0, 0, 16, 0, 10000, 0, 0, 0};
            for (int i = 0; i < 15; ++i)
                EXPECT_EQ(dev.map->tab_registers[12699 + i], want[i]) << "register " << 12699 + i;
            EXPECT_EQ(dev.map->tab_registers[12698], 0);
            EXPECT_EQ(dev.map->tab_registers[12714], 0);
        } else {
            EXPECT_EQ(dev.map->tab_registers[kModbusEntryRegister], kModbusEntryGuard);
        }
    }
}

TEST(ModbusFrames, LibmodbusRefusesADamagedCheck)
{
    QByteArray m2 = ItemAt(pmdOU, "19200-8-O-1");
    ASSERT_EQ(m2.size(), 8);
    m2[7] = char(m2[7] ^ 0x01);
    TPtyPair pty;
    TModbusDevice dev(pty, 19200, 'O');
    ASSERT_TRUE(dev.connected);
    modbus_set_indication_timeout(dev.ctx, 0, 500000);
    pty.send(m2);
    EXPECT_EQ(dev.Take(), -1);
    EXPECT_EQ(dev.map->tab_registers[kModbusEntryRegister], 0);
}
