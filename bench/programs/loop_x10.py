def main():
    s = 0
    for i in range(1, 10000000 + 1):
        s = s + i
    print(s)


main()
