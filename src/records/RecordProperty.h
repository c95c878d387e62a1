#pragma once

// One record property: a private field m_Name, a getter Name() and a setter
// SetName(value). Records hold plain values only.
#define KAVREL_PROPERTY(Type, PropName)                                                                      \
public:                                                                                                      \
    const Type& PropName() const { return m_##PropName; }                                                   \
    void Set##PropName(const Type& value)                                                                    \
    {                                                                                                        \
        if (!(m_##PropName == value))                                                                        \
            m_##PropName = value;                                                                            \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type m_##PropName{};
