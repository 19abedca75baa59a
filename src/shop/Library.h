#pragma once

// Namespace of the shop library.
namespace shop {
} // namespace shop
