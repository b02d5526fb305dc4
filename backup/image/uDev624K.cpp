#include "uDev624K.h"

#include "uProto2N.h"

namespace {

template <class T> TProtoClass protoClass()
{
    return {T::ClassName(), [](TCanal *c) -> std::unique_ptr<TProto> { return std::make_unique<T>(c); }};
}

} // namespace

void TDev624K::GetAllowedProtos(QList<TProtoClass> &List) { List = {protoClass<TProto20>()}; }

void TDev624K1M::GetAllowedProtos(QList<TProtoClass> &List) { List = {protoClass<TProto20bd>()}; }

void TDev624K1E::GetAllowedProtos(QList<TProtoClass> &List) { List = {protoClass<TProto2N>()}; }
