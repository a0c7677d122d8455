// The library's matrix helpers against hand-worked cases.
#include "engine/base/d3dxmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace d3dxmatrix_test
{
void ExpectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, float tolerance = 1e-5f)
{
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_NEAR(actual.m[row][column], expected.m[row][column], tolerance) << row << "," << column;
        }
    }
}

constexpr D3DXMATRIX kIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

TEST(D3DXMatrix, MultiplyAppliesTheLeftMatrixFirst)
{
    // Scale by 2, then translate by (1, 2, 3): the point (1, 1, 1) goes to (3, 4, 5).
    const D3DXMATRIX scale{{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
    const D3DXMATRIX move{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}}};
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &scale, &move);
    ExpectMatrixNear(product, {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}}});
    D3DXMATRIX aliased = scale;
    D3DXMatrixMultiply(&aliased, &aliased, &move);
    ExpectMatrixNear(aliased, product);
}

TEST(D3DXMatrix, InverseOfRigidAndScaledMatrices)
{
    // Rotation of 90 degrees about z, then translation (5, 0, -2).
    const D3DXMATRIX rigid{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 0, -2, 1}}};
    D3DXMATRIX inverse;
    float determinant = 0;
    ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &rigid), nullptr);
    EXPECT_NEAR(determinant, 1.0f, 1e-6f);
    ExpectMatrixNear(inverse, {{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 5, 2, 1}}});

    const D3DXMATRIX scaled{{{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 0.5f, 0}, {1, 1, 1, 1}}};
    ASSERT_NE(D3DXMatrixInverse(&inverse, &determinant, &scaled), nullptr);
    EXPECT_NEAR(determinant, 4.0f, 1e-6f);
    ExpectMatrixNear(inverse, {{{0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, 0, 2, 0}, {-0.5f, -0.25f, -2, 1}}});
    D3DXMATRIX back;
    D3DXMatrixMultiply(&back, &scaled, &inverse);
    ExpectMatrixNear(back, kIdentity);

    const D3DXMATRIX singular{{{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    D3DXMATRIX untouched = kIdentity;
    EXPECT_EQ(D3DXMatrixInverse(&untouched, nullptr, &singular), nullptr);
    ExpectMatrixNear(untouched, kIdentity);
}

TEST(D3DXMatrix, Transpose)
{
    D3DXMATRIX m{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}}};
    D3DXMatrixTranspose(&m, &m);
    ExpectMatrixNear(m, {{{1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}, {4, 8, 12, 16}}});
}

TEST(D3DXMatrix, PerspectiveFovLeftHanded)
{
    // Field of view 90 degrees, aspect 1, near 1, far 50: scale 1, depth 50 / 49, offset -50 / 49.
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveFovLH(&projection, static_cast<float>(M_PI / 2), 1.0f, 1.0f, 50.0f);
    ExpectMatrixNear(projection, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 50.0f / 49, 1}, {0, 0, -50.0f / 49, 0}}});
    // The near plane maps to depth 0 and the far plane to 1.
    for (const auto& [z, depth] : {std::pair{1.0f, 0.0f}, std::pair{50.0f, 1.0f}})
    {
        const float clipZ = z * projection.m[2][2] + projection.m[3][2];
        const float clipW = z * projection.m[2][3];
        EXPECT_NEAR(clipZ / clipW, depth, 1e-6f);
    }
}

TEST(D3DXMatrix, LookAtLeftHanded)
{
    // From (0, 0, -5) towards the origin with y up: a translation by 5 along z.
    D3DXMATRIX view;
    const D3DXVECTOR3 eye{0, 0, -5};
    const D3DXVECTOR3 at{0, 0, 0};
    const D3DXVECTOR3 up{0, 1, 0};
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    ExpectMatrixNear(view, {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 5, 1}}});

    // From (3, 0, 0) looking down -x: the view's z axis is -x, its x axis (to the right) is +z.
    const D3DXVECTOR3 side{3, 0, 0};
    D3DXMatrixLookAtLH(&view, &side, &at, &up);
    ExpectMatrixNear(view, {{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 3, 1}}});
}

} // namespace d3dxmatrix_test
