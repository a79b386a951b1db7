/*
 * Supplies the cases with data in two ways: a connected chain of data components over a database,
 * and a packet built in memory. In the chain, the dataset asks its lookup for a provider, the
 * provider reads the query, and the query runs on the connection. demoPacket derives each value
 * from the row number, so equal row counts give equal packets.
 */
#include "BenchSupport.h"

#include "support/ConnectionSetup.h"

namespace lirko::bench {

DataComponents::DataComponents(const std::string& database) {
    // The settings have to be in place before the connection opens.
    test::applyProgramSettings(connection, database);
    connection.open();
    query.setConnection(&connection);
    query.setSql({QStringLiteral("select * from lir")});
    provider.setDataSet(&query);
    dataSet.setProviderName(provider.name());
    // The lookup returns this object's own provider for any name. It holds the this pointer, so
    // the object must stay where it was built.
    dataSet.setProviderLookup([this](const QString&) -> DataProvider* { return &provider; });
}

DataPacket demoPacket(int rows) {
    DataPacket packet;
    const auto add = [&](const char* name, FieldType type, int size) {
        FieldDef def;
        def.name = QString::fromLatin1(name);
        def.type = type;
        def.size = size;
        packet.fields.push_back(def);
    };
    add("ID", FieldType::ftInteger, 0);
    add("NIMI", FieldType::ftString, 40);
    add("KOODI", FieldType::ftFixedChar, 10);
    add("ARVO", FieldType::ftFloat, 0);
    add("HINTA", FieldType::ftBCD, 9);
    add("AIKA", FieldType::ftDateTime, 0);
    add("HUOM", FieldType::ftString, 40);
    add("TEKSTI", FieldType::ftMemo, 0);
    // Column 4 is HINTA; its values are set below as integers in hundredths, so row 10 gets 1010,
    // meaning 10.10.
    packet.fields[4].precision = 9;
    packet.fields[4].scale = 2;
    RecordWriter writer(8);
    std::string text;
    packet.rows.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        writer.setInt(0, i);
        const std::string number = std::to_string(i);
        text.assign("Nimi numero ").append(number).append(" \xc3\xa4");
        writer.setBytes(1, text);
        // At most six digits are taken, which keeps the code within its 10 characters.
        text.assign("K").append(number, 0, 6);
        writer.setBytes(2, text);
        writer.setDouble(3, i * 0.37 + 1.0 / 3);
        writer.setInt(4, i * 101LL % 1000000);
        // Days stay within 58000 to 77999. The unsigned product may wrap, from row 542363 on, and
        // the remainder still keeps the fraction below one day.
        writer.setDateTime(5, DateTime{58000 + i % 20000, static_cast<std::uint32_t>(i) * 7919u %
                                                              DateTime::kFractionsPerDay});
        // Odd rows set no value here, which gives the packet its nulls.
        if (i % 2 == 0)
            writer.setBytes(6, "huomautus");
        text.assign("Pidempi teksti rivill\xc3\xa4 ")
            .append(number)
            .append(", kahdella rivill\xc3\xa4\n.");
        writer.setBytes(7, text);
        packet.rows.push_back(Row{writer.finish(), nullptr});
    }
    return packet;
}

} // namespace lirko::bench
