// Broker URLs, the checks of a set of settings, and the [Mqtt] section read back as written.

#include <gtest/gtest.h>

#include "engine/mqtt/MqttSettings.h"
#include "fakes/FakeSettingsStore.h"

namespace quorvane {
namespace {

struct UrlCase {
    std::string Url;
    bool Ok;
    bool Tls;
    std::string Host;
    int Port;
};

class BrokerUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(BrokerUrl, IsTakenApartOrRefused) {
    std::string problem;
    const auto address = ParseBrokerUrl(GetParam().Url, problem);
    ASSERT_EQ(address.has_value(), GetParam().Ok) << problem;
    if (!address)
        return;
    EXPECT_EQ(address->Tls, GetParam().Tls);
    EXPECT_EQ(address->Host, GetParam().Host);
    EXPECT_EQ(address->Port, GetParam().Port);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokerUrl,
                         testing::Values(UrlCase{"mqtt://broker", true, false, "broker", 1883},
                                         UrlCase{"mqtts://broker:8884/", true, true, "broker", 8884},
                                         UrlCase{"mqtt://[::1]:1884", true, false, "::1", 1884},
                                         UrlCase{"tcp://broker:1883", false, false, "", 0},
                                         UrlCase{"mqtt://", false, false, "", 0},
                                         UrlCase{"mqtt://broker:", false, false, "", 0},
                                         UrlCase{"mqtt://broker:70000", false, false, "", 0},
                                         UrlCase{"mqtt://user:secret@broker", false, false, "", 0},
                                         UrlCase{"mqtt://broker/path", false, false, "", 0}));

TEST(MqttSettings, ChecksSayWhatIsWrong) {
    const auto check = [](auto change) {
        MqttSettings s;
        s.Url = "mqtts://broker";
        change(s);
        return CheckMqttSettings(s);
    };
    EXPECT_EQ(check([](MqttSettings&) {}), "");
    EXPECT_NE(check([](MqttSettings& s) { s.Prefix = "a/#"; }), "");
    EXPECT_NE(check([](MqttSettings& s) { s.CertFile = "c.pem"; }), "");
    EXPECT_NE(check([](MqttSettings& s) {
                  s.Url = "mqtt://broker";
                  s.CaFile = "ca.pem";
              }),
              "");
}

TEST(MqttSettings, AreReadBackAsWrittenAndOutOfRangeEntriesKeepTheirDefaults) {
    test::FakeSettingsStore store;
    MqttSettings s;
    s.Url = "mqtt://b";
    s.Qos = 2;
    s.Commands = true;
    s.QueueLimitBytes = std::uint64_t{5} << 20;
    SaveMqttSettings(store, s);
    const MqttSettings back = ReadMqttSettings(store);
    EXPECT_EQ(back.Url, "mqtt://b");
    EXPECT_EQ(back.Qos, 2);
    EXPECT_TRUE(back.Commands);
    EXPECT_EQ(back.QueueLimitBytes, std::uint64_t{5} << 20);
    store.SaveSetting("Quorvane", kMqttSection, "Qos", "3");
    store.SaveSetting("Quorvane", kMqttSection, "QueueLimitMiB", "0");
    EXPECT_EQ(ReadMqttSettings(store).Qos, 1);
    EXPECT_EQ(ReadMqttSettings(store).QueueLimitBytes, std::uint64_t{64} << 20);
}

TEST(MqttSettings, TheInstrumentDefaultsToTheConfigurationFilesBaseName) {
    MqttSettings s;
    EXPECT_EQ(InstrumentName(s, "/home/lab/Balance 2.QV3"), "Balance 2");
    EXPECT_EQ(InstrumentName(s, ""), "quorvane");
    s.Instrument = "scale-7";
    EXPECT_EQ(InstrumentName(s, "/x/b.QV3"), "scale-7");
}

} // namespace
} // namespace quorvane
