#pragma once
// A rows x columns grid wrapped around a sphere whose radius follows a sum of
// powered sines and cosines of the row and column angles. The shape morphs
// linearly from one parameter set to another over a fixed period; when the
// period has passed a new random target is drawn.
#include <cstdint>
#include <vector>

#include "layers/MeshBuffers.h"
#include "layers/ShapeParams.h"

class BlobMesh {
public:
    BlobMesh() = default;
    BlobMesh(const BlobMesh&) = delete;
    BlobMesh& operator=(const BlobMesh&) = delete;

    // build, then two reshuffles, so the first shape is already random.
    void init(int32_t rowCount, int32_t columnCount, int32_t periodMs);
    // Grid, triangle indices and texture coordinates; rows and columns >= 2.
    void build(int32_t rowCount, int32_t columnCount);
    // from becomes to; to gets eight new draws of ShapeRandom mod 5.
    void reshuffle();
    // Reshuffles when time is past lastShuffle + period (once, however far
    // past), then morphs and draws at the factor of time within the period.
    void update(int32_t time);
    // Reshuffles if due and returns the morph factor for time (not clamped).
    float schedule(int32_t time);
    // The steady schedule: morph k runs from shape k to shape k + 1 over
    // [k * period, (k + 1) * period) of `time`, shape n being the n-th set of
    // eight draws of ShapeRandom from the state init started from (so shapes
    // 0 and 1 are init's from and to). Sets both and returns the factor; a
    // time before 0 holds shape 0. Draws nothing from ShapeRandom itself.
    float steadyShape(int32_t time, ShapeParams& fromSet, ShapeParams& toSet) const;
    // shape, then draws the mesh.
    void morph(const ShapeParams& fromSet, const ShapeParams& toSet, float factor);
    // Rewrites every position and t coordinate for the shape between the two
    // sets at factor. Allocates nothing.
    void shape(const ShapeParams& fromSet, const ShapeParams& toSet, float factor);
    // The mesh as it stands, textured through the texture-coordinate array.
    void drawMesh() const;

    int32_t rows = 0;
    int32_t columns = 0;
    MeshBuffers buffers;
    int32_t lastShuffle = 0;
    int32_t period = 0;
    ShapeParams from;
    ShapeParams to;
    uint32_t seed = 1;  // ShapeRandom's state when init began

private:
    // The radius is a sum of terms that each depend on the row alone or on
    // the column alone: computed once per row and once per column per frame.
    struct Terms {
        std::vector<double> sine;    // sin(p_a * angle)^p_b
        std::vector<double> cosine;  // cos(p_c * angle)^p_d
    };
    static void fillTerms(Terms& terms, const std::vector<float>& angles, int32_t sineMultiplier,
                          int32_t sineExponent, int32_t cosineMultiplier, int32_t cosineExponent);

    std::vector<float> rowAngle_;  // theta, 0..pi
    std::vector<double> rowSin_;
    std::vector<double> rowCos_;
    std::vector<float> columnAngle_;  // phi, 0..2pi
    std::vector<double> columnSin_;
    std::vector<double> columnCos_;
    Terms rowFrom_, rowTo_, columnFrom_, columnTo_;
};
