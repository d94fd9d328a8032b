#pragma once
// Mixin of the plug-in class kept for the order of its bases; it carries nothing.
class IXMLParameters
{
};
