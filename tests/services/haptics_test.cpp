/*
 * Checks that a Vibrate request is brought into range, and that the device and the observer both
 * get the corrected values. RecordingHaptics takes the place of the device: the public Vibrate
 * clamps and reports, and DoVibrate stores what it receives. NullHaptics shows that reporting does
 * not depend on a device being there.
 */
#include "platform/services/haptics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/services/null_haptics.h"

namespace {

// Keeps what reaches the device.
class RecordingHaptics final : public Haptics {
public:
    struct Request {
        float intensity, sharpness, seconds;
    };
    std::vector<Request> played;
    bool IsAvailable() const override { return true; }

protected:
    void DoVibrate(float intensity, float sharpness, float seconds) override {
        played.push_back({intensity, sharpness, seconds});
    }
};

TEST(Haptics, RequestsAreClampedBeforeTheDeviceAndTheTrace) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float intensity, sharpness, seconds;
        float expectedIntensity, expectedSharpness, expectedSeconds;
    };
    // Intensity and sharpness end between 0 and 1, so 1.7 becomes 1 and -0.4 becomes 0; seconds
    // end between 0 and kMaxSeconds. NaN must become 0 as well, and it compares false with every
    // number, so it can slip through a plain min and max.
    const Case cases[] = {
        {"in range", 0.2f, 0.5f, 0.3f, 0.2f, 0.5f, 0.3f},
        {"too strong, negative", 1.7f, -0.4f, 1.0f, 1.0f, 0.0f, 1.0f},
        {"endless", 0.5f, 0.5f, inf, 0.5f, 0.5f, Haptics::kMaxSeconds},
        {"not a number", nan, nan, nan, 0.0f, 0.0f, 0.0f},
        {"negative length", 0.7f, 0.5f, -2.0f, 0.7f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHaptics haptics;
        nlohmann::json reported;
        haptics.SetObserver([&](std::string_view call, const nlohmann::json& args) {
            EXPECT_EQ(call, "Vibrate");
            reported = args;
        });
        haptics.Vibrate(c.intensity, c.sharpness, c.seconds);
        // Even a request cut to zero strength or zero length still reaches the device, once.
        ASSERT_EQ(haptics.played.size(), 1u);
        EXPECT_EQ(haptics.played[0].intensity, c.expectedIntensity);
        EXPECT_EQ(haptics.played[0].sharpness, c.expectedSharpness);
        EXPECT_EQ(haptics.played[0].seconds, c.expectedSeconds);
        // A float widened to the JSON number's double and narrowed again is unchanged, so an exact
        // comparison works.
        EXPECT_EQ(reported["intensity"].get<float>(), c.expectedIntensity);
        EXPECT_EQ(reported["sharpness"].get<float>(), c.expectedSharpness);
        EXPECT_EQ(reported["seconds"].get<float>(), c.expectedSeconds);
    }
}

TEST(Haptics, ARequestWithoutALengthIsAShortPulse) {
    RecordingHaptics haptics;
    haptics.Vibrate(0.5f, 0.5f);
    ASSERT_EQ(haptics.played.size(), 1u);
    EXPECT_EQ(haptics.played[0].seconds, Haptics::kDefaultPulseSeconds);
}

TEST(NullHaptics, PlaysNothingButStillReports) {
    NullHaptics haptics;
    EXPECT_FALSE(haptics.IsAvailable());
    int reports = 0;
    haptics.SetObserver([&](std::string_view, const nlohmann::json&) { ++reports; });
    haptics.Vibrate(0.2f, 0.5f);
    EXPECT_EQ(reports, 1);
}

}  // namespace
