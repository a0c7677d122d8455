// A material of a package: a texture (loaded by the game's subclass) and a region of it.
#pragma once

#include <cstdint>
#include <string>

class MenuElementVisitor;
class MenuPackage;

class MenuMaterial
{
public:
    MenuMaterial() = default;
    MenuMaterial(const MenuMaterial&) = delete;
    MenuMaterial& operator=(const MenuMaterial&) = delete;
    virtual ~MenuMaterial() = default;

    virtual void Accept(MenuElementVisitor& visitor);
    virtual bool Bind(MenuPackage& package, const std::string& directory, const std::string& file) { return false; }
    virtual void* GetTexture() { return nullptr; }
    // The texture's size in pixels; 0 x 0 without a texture.
    virtual void GetSize(int32_t& width, int32_t& height)
    {
        width = 0;
        height = 0;
    }
    virtual int32_t Reserved() { return 0; }
    // Told by the package when its default material changes.
    virtual void OnDefaultChanged(MenuMaterial* newDefault, MenuMaterial* oldDefault) {}

    void SetName(const std::string& value) { name = value; }
    // Texture-coordinate ratios of the region; 0 when the texture has no size.
    float GetUStart();
    float GetVStart();
    float GetUExtent();
    float GetVExtent();

    std::string name;
    int16_t x0 = 0;
    int16_t x1 = 0;
    int16_t y0 = 0;
    int16_t y1 = 0;
};
